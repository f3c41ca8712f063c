#pragma once
// The engine's memory pool: small requests come from 64 KiB pages cut into
// equal objects of one of 41 size classes; requests from 32 KiB up go to the C
// heap and are tracked so they can be handed back by address. Nothing returns
// to the system before exit.
//
// Classes step by 16 bytes up to 128 and by a quarter of each power of two
// above (160, 192, 224, 256, 320, ...), so a request takes at most 15 bytes
// more than it asks up to 128 and at most a quarter more above: a 128-byte
// record takes 128 bytes, not 256.
//
// Each page keeps its own free list, and a class draws on one page at a time
// (its current page) until that page is used up. After the crowd has been
// thinned in random order, the objects handed out next therefore lie in one
// page, not scattered over all of the class's pages; inside the current page
// the last object given back is the first handed out again, still warm. A page
// whose objects have all come back is handed out again from its first object,
// in address order, as a new page is.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>

class PageHeaderList {
public:
    static constexpr std::size_t kPageSize = 65536;
    static constexpr int kClassCount = 41;
    // The first request size that takes the large path.
    static constexpr std::size_t kLargeFrom = 32768;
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
    void setShared(bool shared) {
        if (shared)
            mode_.fetch_or(kShared, std::memory_order_acq_rel);
        else
            mode_.fetch_and(uint8_t(~kShared), std::memory_order_acq_rel);
    }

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

    // What the pool knows of one of its pages, kept in the page table. The
    // page's free objects are on one list, reached through head: the page's
    // own freed while it waits, its class's freeList while it is the current
    // page.
    struct PageRecord {
        void** head;
        void* freed;
        PageRecord* nextPartial;  // on its class's list of pages with free objects
        char* base;
        int32_t used;          // objects handed out and not given back
        uint8_t classPlusOne;  // 0 for "not one of our pages"
        bool drained;          // used up and on no list until an object comes back
    };

    // One cache line each: the fast path reads and writes nothing else of it.
    struct alignas(64) ClassRecord {
        void* freeList;  // objects given back to the current page; each holds the next
        // The current page's objects from here to untouchedEnd have not been
        // handed out since the page was last empty; they go out in address order.
        char* untouched;
        char* untouchedEnd;
        PageRecord* current;
        PageRecord* partial;  // other pages with free objects, the last one to get one back first
        int32_t pageCount;
        int32_t objectSize;      // bytes
        int32_t objectsPerPage;  // kPageSize / objectSize
        Entry* pages;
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

    // The paths off the few instructions of a pop or a push: the lock of the
    // loading phase, the large path, a page used up, a pool already released.
    void* allocateSlow(std::size_t n);
    void releaseSlow(void* p, std::size_t n);
    void* allocateUnlocked(std::size_t n);
    void releaseUnlocked(void* p, std::size_t n);
    Entry* newEntry(std::size_t bytes, bool page);
    HeaderBlock* newHeaderBlock(HeaderBlock* previous);
    void* nextPage(ClassRecord& c, int k);
    void pageGotObjectBack(PageRecord& page);
    void releaseEverything();

    // The record of the page that holds an address, without walking the page
    // lists: a two-level table indexed by the address's 64 KiB page number.
    // Null when no page of that stretch of addresses is ours.
    PageRecord* pageRecordOf(const void* p) const;
    PageRecord& markPage(const void* page, int k);

    HeaderBlock* current_ = nullptr;
    Entry* largeBlocks_ = nullptr;
    ClassRecord* classes_ = nullptr;
    Entry* spareEntries_ = nullptr;

    PageRecord** pageIndex_ = nullptr;  // 2^(48-16-16) top entries, each of 2^16 records
    // Either bit sends every call off the fast path.
    static constexpr uint8_t kShared = 1;    // the loading phase: one mutex for every call
    static constexpr uint8_t kReleased = 2;  // after exit's release: the C heap serves
    std::atomic<uint8_t> mode_{0};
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
