#pragma once
// Where the components of one type live: every T of every entity of every
// level, prototypes included (scripts keep their own types here too).
//
// The store is a chain of 64 KiB pages (more for a very large T), each cut
// into equal slots that never move: a component keeps its address from its
// construction until it is destroyed, so the references the framework hands
// out (get, add, dependency) stay good for as long as the component lives. A
// freed slot is the next one handed out; a crowd made in one go fills its
// slots in address order, so the per-frame passes over it walk memory in
// order instead of chasing one allocation per component.
//
// Beside the slots each page keeps one link per slot, for the list of the
// live components in creation order that engine-wide passes walk (iterating
// the store). The links stay out of the slots so that a pass over the
// components themselves reads nothing else.
//
// The store is never destroyed: what is left in it at exit belongs to
// entities that are already gone, whose destructors must not run.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "core/ProgramError.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A freed slot is poisoned until it is handed out again: a stale reference
// to a component is then reported where it is followed.
#define COMPONENT_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define COMPONENT_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define COMPONENT_POISON(p, n) ((void)(p), (void)(n))
#define COMPONENT_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

template <class T>
class ComponentStore {
public:
    // The store of T, made on first use and never destroyed.
    static ComponentStore& items() {
        static ComponentStore* store = new ComponentStore();
        return *store;
    }

    ComponentStore(const ComponentStore&) = delete;
    ComponentStore& operator=(const ComponentStore&) = delete;

    // A new T constructed from `args` at the end of the creation order.
    template <class... Args>
    T* emplace(Args&&... args) {
        void* slot = takeSlot();
        T* made;
        try {
            made = new (slot) T(std::forward<Args>(args)...);
        } catch (...) {
            giveBack(slot);
            throw;
        }
        Link& link = linkOf(made);
        link.prev = tail_;
        link.next = nullptr;
        if (tail_)
            linkOf(tail_).next = made;
        else
            head_ = made;
        tail_ = made;
        ++size_;
        return made;
    }
    // Destroys a T of this store and frees its slot.
    void erase(T* item) {
        Link& link = linkOf(item);
        if (link.prev)
            linkOf(link.prev).next = link.next;
        else
            head_ = link.next;
        if (link.next)
            linkOf(link.next).prev = link.prev;
        else
            tail_ = link.prev;
        --size_;
        item->~T();
        giveBack(item);
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Creation order. Erasing the element an iterator stands on invalidates
    // it; what is made during a walk joins the end, and is reached.
    class iterator {
    public:
        explicit iterator(T* at = nullptr) : at_(at) {}
        T& operator*() const { return *at_; }
        T* operator->() const { return at_; }
        iterator& operator++() {
            at_ = linkOf(at_).next;
            return *this;
        }
        bool operator==(const iterator& other) const { return at_ == other.at_; }
        bool operator!=(const iterator& other) const { return at_ != other.at_; }

    private:
        T* at_;
    };
    iterator begin() const { return iterator(head_); }
    iterator end() const { return iterator(nullptr); }

private:
    struct Link {
        T* prev;
        T* next;  // also the next free slot while the slot is free
    };
    // The page's own fields, then one link per slot, then the slots.
    struct Header {
        Header* nextPage;
    };

    static constexpr std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }
    static constexpr std::size_t kSlotAlign = alignof(T) < alignof(Link) ? alignof(Link) : alignof(T);
    // Whole 8-byte granules, so that poisoning a free slot never reaches its neighbour.
    static constexpr std::size_t kSlotBytes = roundUp(sizeof(T), kSlotAlign);
    // A page holds at least 16 slots: the smallest power of two from 64 KiB up that does.
    static constexpr std::size_t pageBytesFor() {
        std::size_t bytes = 65536;
        while ((bytes - roundUp(sizeof(Header), kSlotAlign) - kSlotAlign) / (kSlotBytes + sizeof(Link)) < 16)
            bytes *= 2;
        return bytes;
    }
    static constexpr std::size_t kPageBytes = pageBytesFor();
    static constexpr std::size_t kLinksAt = roundUp(sizeof(Header), alignof(Link));
    static constexpr std::size_t slotsPerPage() {
        std::size_t n = (kPageBytes - kLinksAt) / (kSlotBytes + sizeof(Link));
        while (roundUp(kLinksAt + n * sizeof(Link), kSlotAlign) + n * kSlotBytes > kPageBytes) --n;
        return n;
    }
    static constexpr std::size_t kSlotsPerPage = slotsPerPage();
    static constexpr std::size_t kSlotsAt = roundUp(kLinksAt + kSlotsPerPage * sizeof(Link), kSlotAlign);
    static_assert(kSlotsPerPage >= 16, "component type too large for its pages");

    ComponentStore() = default;

    // Pages are aligned to their size, so the page of a slot is its address
    // with the low bits cleared.
    static char* pageOf(const void* slot) {
        return reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(slot) & ~uintptr_t(kPageBytes - 1));
    }
    static Link& linkOf(const T* item) {
        char* page = pageOf(item);
        const std::size_t index = std::size_t(reinterpret_cast<const char*>(item) - (page + kSlotsAt)) / kSlotBytes;
        return reinterpret_cast<Link*>(page + kLinksAt)[index];
    }

    void* takeSlot() {
        if (T* slot = free_) {
            COMPONENT_UNPOISON(slot, kSlotBytes);
            free_ = linkOf(slot).next;
            return slot;
        }
        if (untouched_ == untouchedEnd_) newPage();
        void* slot = untouched_;
        untouched_ += kSlotBytes;
        COMPONENT_UNPOISON(slot, kSlotBytes);
        return slot;
    }
    void giveBack(void* slot) {
        T* item = static_cast<T*>(slot);
        linkOf(item).next = free_;
        free_ = item;
        COMPONENT_POISON(slot, kSlotBytes);
    }
    void newPage() {
        char* page = static_cast<char*>(std::aligned_alloc(kPageBytes, kPageBytes));
        if (!page) programError("ComponentStore:: out of memory");
        auto* header = new (page) Header{pages_};
        std::memset(page + kLinksAt, 0, kSlotsPerPage * sizeof(Link));
        pages_ = header;
        untouched_ = page + kSlotsAt;
        untouchedEnd_ = untouched_ + kSlotsPerPage * kSlotBytes;
        COMPONENT_POISON(untouched_, kSlotsPerPage * kSlotBytes);
    }

    T* head_ = nullptr;          // the oldest live component
    T* tail_ = nullptr;          // the newest
    T* free_ = nullptr;          // the slot freed last; each free slot's link names the next
    char* untouched_ = nullptr;  // the newest page's slots never handed out, from here
    char* untouchedEnd_ = nullptr;
    Header* pages_ = nullptr;  // newest first; kept until exit
    std::size_t size_ = 0;
};
