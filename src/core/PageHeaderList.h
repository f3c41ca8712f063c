#pragma once
// The engine's memory pool: small requests come from 64 KiB pages cut into
// equal objects of one of 14 power-of-two size classes, one free list per
// class; requests above the classes go to the C heap and are tracked so they
// can be handed back by address. Nothing returns to the system before exit.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>

class PageHeaderList {
public:
    static constexpr std::size_t kPageSize = 65536;
    static constexpr int kClassCount = 14;
    static constexpr int kEntriesPerHeader = 8192;

    // The process-wide pool, built on first use.
    static PageHeaderList& instance();

    // A pool of its own; tests use these so that they see fresh pages.
    PageHeaderList();
    ~PageHeaderList();
    PageHeaderList(const PageHeaderList&) = delete;
    PageHeaderList& operator=(const PageHeaderList&) = delete;

    // At least n bytes, aligned to the object size up to 16 bytes. Never null.
    void* allocate(std::size_t n);
    // Gives back memory from allocate(). A wrong n is tolerated when p lies in
    // one of the pool's pages; pointers the pool does not know are ignored.
    void release(void* p, std::size_t n);

    // While the loading worker runs, both threads use the pool: every call then
    // holds one mutex. Outside that phase the pool is main-thread only and
    // takes no lock, which is what keeps allocate/release a few nanoseconds.
    void setShared(bool shared) { shared_.store(shared, std::memory_order_release); }

    // Size class of a request of n bytes, or -1 when it takes the large path.
    static int classOf(std::size_t n);

    // The page table knows 48-bit addresses (what user space has on the
    // machines the game runs on): whether `p` is one.
    static bool indexable(const void* p);
    // A page beyond them is a programming error: the table would take it for
    // another page, and hand objects back to the wrong class.
    static void requireIndexable(const void* page);

    struct Entry {
        void* block;  // page or large block; null once a large block is released
        Entry* next;
    };

    struct ClassRecord {
        int32_t pageCount;
        int32_t objectSize;      // bytes
        int32_t objectsPerPage;  // kPageSize / objectSize
        Entry* pages;
        void* freeList;  // first free object; each holds the next
    };
    const ClassRecord& classRecord(int k) const { return classes_[k]; }
    int headerBlockCount() const;
    // Entries handed out over all header blocks (pages and large blocks).
    int entryCount() const;

private:
    struct HeaderBlock {
        Entry* entries;
        int32_t count;
        int32_t capacity;
        HeaderBlock* next;
    };

    void* allocateUnlocked(std::size_t n);
    void releaseUnlocked(void* p, std::size_t n);
    Entry* newEntry(std::size_t bytes, bool page);
    HeaderBlock* newHeaderBlock(HeaderBlock* previous);
    void refill(int k);
    void releaseEverything();

    // Which class owns the page that holds an address, without walking the
    // page lists: a two-level table indexed by the address's 64 KiB page
    // number, 0 for "not one of our pages", class + 1 otherwise.
    uint8_t pageClassOf(const void* p) const;
    void markPage(const void* page, int k);

    HeaderBlock* current_ = nullptr;
    Entry* largeBlocks_ = nullptr;
    ClassRecord* classes_ = nullptr;
    Entry* spareEntries_ = nullptr;

    uint8_t** pageIndex_ = nullptr;  // 2^(48-16-16) top entries, each 2^16 bytes
    bool released_ = false;

    std::atomic<bool> shared_{false};
    std::mutex mutex_;
};

// Standard allocator over the process-wide pool.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t k) { return static_cast<T*>(PageHeaderList::instance().allocate(k * sizeof(T))); }
    void deallocate(T* p, std::size_t k) noexcept { PageHeaderList::instance().release(p, k * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

// Engine objects live in the pool: construct and destroy them through these.
template <class T, class... Args>
T* poolNew(Args&&... args) {
    static_assert(alignof(T) <= 16, "pool objects are aligned to at most 16 bytes");
    void* p = PageHeaderList::instance().allocate(sizeof(T));
    return new (p) T(std::forward<Args>(args)...);
}

template <class T>
void poolDelete(T* p) {
    if (!p) return;
    p->~T();
    PageHeaderList::instance().release(p, sizeof(T));
}
