#include "core/PageHeaderList.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/ProgramError.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Under the address sanitizer an object of the pool is poisoned from its
// release until it is handed out again, and a page until its objects are: a
// stale pointer into the pool is then reported where it is followed, instead
// of quietly reading what the object held or what holds its memory now.
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {
// The object size of class k. The smallest class holds 8 bytes, the room a free
// object needs for its next-pointer; every other size is a multiple of 16, so
// that objects are aligned to 16 bytes as the C heap's are.
constexpr int32_t storedSize(int k) {
    if (k == 0) return 8;
    if (k <= 8) return 16 * k;  // 16, 32, ... 128
    const int octave = 7 + (k - 9) / 4;
    const int quarter = (k - 9) % 4;
    return int32_t(5 + quarter) << (octave - 2);  // 160, 192, 224, 256, 320, ...
}
static_assert(storedSize(PageHeaderList::kClassCount - 1) == PageHeaderList::kLargeFrom);

// The class of a request above 128 bytes, by the quarter of its power of two.
constexpr int quarterClassOf(std::size_t n) {
    const std::size_t m = n - 1;
    const int octave = std::bit_width(m) - 1;
    const int quarter = int(m >> (octave - 2)) & 3;
    return 9 + (octave - 7) * 4 + quarter;
}

constexpr int slowClassOf(std::size_t n) {
    if (n <= 8) return 0;
    if (n <= 128) return int((n + 15) / 16);
    return quarterClassOf(n);
}

// Requests up to 1 KiB, which are nearly all of them, find their class in a
// table by 8-byte steps: sizes in a crowd vary at random, and a table lookup
// has no branch for the processor to guess wrong.
constexpr std::size_t kTableLimit = 1024;
struct SmallClassTable {
    uint8_t classOf[kTableLimit / 8 + 1];
    constexpr SmallClassTable() : classOf{} {
        for (std::size_t i = 0; i <= kTableLimit / 8; ++i) classOf[i] = uint8_t(slowClassOf(i * 8));
    }
};
constexpr SmallClassTable kSmallClasses;

// User-space addresses have 48 bits: 16 for the offset in a page, 16 for the
// leaf index, 16 for the top index.
constexpr int kTopBits = 16;
constexpr std::size_t kTopCount = std::size_t(1) << kTopBits;
constexpr std::size_t kLeafCount = std::size_t(1) << 16;

constexpr int kAddressBits = 16 + 16 + kTopBits;

struct PageNumber {
    std::size_t top;
    std::size_t leaf;
};
inline PageNumber pageNumber(const void* p) {
    uintptr_t page = reinterpret_cast<uintptr_t>(p) >> 16;
    return {(page >> 16) & (kTopCount - 1), page & (kLeafCount - 1)};
}
}  // namespace

bool PageHeaderList::indexable(const void* p) {
    return (uint64_t(reinterpret_cast<uintptr_t>(p)) >> kAddressBits) == 0;
}

void PageHeaderList::requireIndexable(const void* page) {
    if (!indexable(page))
        programError(
            "PageHeaderList:: a page above the 48-bit address space; the page table cannot tell it from another");
}

PageHeaderList& PageHeaderList::instance() {
    // Never destroyed: static owners that use the pool may be destroyed after
    // any other static, so the pool releases its memory at exit through
    // atexit instead, registered before any of those owners exist.
    static PageHeaderList* pool = [] {
        auto* p = new PageHeaderList();
        std::atexit([] { instance().releaseEverything(); });
        return p;
    }();
    return *pool;
}

PageHeaderList::PageHeaderList() {
    current_ = newHeaderBlock(nullptr);
    classes_ = static_cast<ClassRecord*>(std::aligned_alloc(alignof(ClassRecord), sizeof(ClassRecord) * kClassCount));
    for (int k = 0; k < kClassCount; ++k) {
        classes_[k].objectSize = storedSize(k);
        classes_[k].objectsPerPage = int32_t(kPageSize / classes_[k].objectSize);
        classes_[k].pageCount = 0;
        classes_[k].pages = nullptr;
        classes_[k].freeList = nullptr;
        classes_[k].untouched = nullptr;
        classes_[k].untouchedEnd = nullptr;
        classes_[k].current = nullptr;
        classes_[k].partial = nullptr;
    }
    pageIndex_ = static_cast<PageRecord**>(std::calloc(kTopCount, sizeof(PageRecord*)));
}

PageHeaderList::~PageHeaderList() { releaseEverything(); }

PageHeaderList::HeaderBlock* PageHeaderList::newHeaderBlock(HeaderBlock* previous) {
    auto* h = static_cast<HeaderBlock*>(std::malloc(sizeof(HeaderBlock)));
    h->entries = static_cast<Entry*>(std::malloc(sizeof(Entry) * kEntriesPerHeader));
    h->count = 0;
    h->capacity = kEntriesPerHeader;
    h->next = previous;
    return h;
}

int PageHeaderList::headerBlockCount() const {
    int n = 0;
    for (HeaderBlock* h = current_; h; h = h->next) ++n;
    return n;
}

int PageHeaderList::entryCount() const {
    int n = 0;
    for (HeaderBlock* h = current_; h; h = h->next) n += h->count;
    return n;
}

int PageHeaderList::classOf(std::size_t n) {
    if (n <= kTableLimit) return kSmallClasses.classOf[(n + 7) / 8];
    if (n >= kLargeFrom) return -1;  // up to a page and beyond: the large path
    return quarterClassOf(n);
}

PageHeaderList::Entry* PageHeaderList::newEntry(std::size_t bytes, bool page) {
    if (current_->count == current_->capacity) current_ = newHeaderBlock(current_);
    Entry* e = &current_->entries[current_->count++];
    // Pages are aligned to their size so that the page of any pointer is found
    // by masking its address.
    e->block = page ? std::aligned_alloc(kPageSize, kPageSize) : std::malloc(bytes);
    e->next = nullptr;
    return e;
}

PageHeaderList::PageRecord& PageHeaderList::markPage(const void* page, int k) {
    requireIndexable(page);
    PageNumber pn = pageNumber(page);
    PageRecord*& leaf = pageIndex_[pn.top];
    if (!leaf) leaf = static_cast<PageRecord*>(std::calloc(kLeafCount, sizeof(PageRecord)));
    PageRecord& record = leaf[pn.leaf];
    record.classPlusOne = uint8_t(k + 1);
    return record;
}

PageHeaderList::PageRecord* PageHeaderList::pageRecordOf(const void* p) const {
    // No page of ours lies up there (markPage refuses them), so such a
    // pointer is not ours, whatever its low bits say.
    if (!indexable(p)) return nullptr;
    PageNumber pn = pageNumber(p);
    PageRecord* leaf = pageIndex_[pn.top];
    return leaf ? &leaf[pn.leaf] : nullptr;
}

// The current page of class k is used up: it waits, drained, for objects to
// come back, and the class goes on with a page that has free objects, or with
// a new one. A page that was emptied is handed out again from its first
// object, in address order, whatever order its objects came back in.
void* PageHeaderList::nextPage(ClassRecord& c, int k) {
    if (PageRecord* used = c.current) {
        used->freed = nullptr;
        used->head = &used->freed;
        used->drained = true;
    }
    PageRecord* next = c.partial;
    if (next) {
        c.partial = next->nextPartial;
    } else {
        Entry* e = newEntry(kPageSize, true);
        e->next = c.pages;
        c.pages = e;
        ++c.pageCount;
        next = &markPage(e->block, k);
        next->base = static_cast<char*>(e->block);
        next->used = 0;
        POOL_POISON(e->block, kPageSize);
    }
    next->head = &c.freeList;
    next->drained = false;
    next->nextPartial = nullptr;
    c.current = next;
    if (next->used == 0) {
        c.freeList = nullptr;
        c.untouched = next->base;
        c.untouchedEnd = next->base + std::size_t(c.objectsPerPage) * std::size_t(c.objectSize);
    } else {
        c.freeList = next->freed;
        next->freed = nullptr;
        c.untouched = c.untouchedEnd = nullptr;
    }
    void* object = c.freeList;
    if (object) {
        POOL_UNPOISON(object, std::size_t(c.objectSize));
        std::memcpy(&c.freeList, object, sizeof(void*));
    } else {
        object = c.untouched;
        c.untouched += c.objectSize;
        POOL_UNPOISON(object, std::size_t(c.objectSize));
    }
    return object;
}

// A used-up page may be drawn on again once its class's current page is used
// up; a page other than the current one that is now empty forgets its list,
// so that it is handed out again from its first object.
void PageHeaderList::pageGotObjectBack(PageRecord& page) {
    ClassRecord& c = classes_[page.classPlusOne - 1];
    if (page.drained) {
        page.drained = false;
        page.nextPartial = c.partial;
        c.partial = &page;
    }
    if (page.used == 0) {
        if (&page == c.current) {
            c.freeList = nullptr;
            c.untouched = page.base;
            c.untouchedEnd = page.base + std::size_t(c.objectsPerPage) * std::size_t(c.objectSize);
        } else {
            page.freed = nullptr;
        }
    }
}

// The fast paths take no lock, look at no size beyond the table and touch the
// class record, the page record and the object only: a crowd's allocations
// and releases spend their time here.
void* PageHeaderList::allocate(std::size_t n) {
    if (n <= kTableLimit && mode_.load(std::memory_order_acquire) == 0) {
        ClassRecord& c = classes_[kSmallClasses.classOf[(n + 7) / 8]];
        void* object = c.freeList;
        if (object) {
            POOL_UNPOISON(object, std::size_t(c.objectSize));
            std::memcpy(&c.freeList, object, sizeof(void*));
            // The next object of this list is likely cold after shuffled
            // releases; fetching it now hides most of that wait behind the
            // work done until the class is asked again.
            __builtin_prefetch(c.freeList, 1);
        } else if (c.untouched != c.untouchedEnd) {
            object = c.untouched;
            c.untouched += c.objectSize;
            POOL_UNPOISON(object, std::size_t(c.objectSize));
        } else {
            return allocateSlow(n);
        }
        ++c.current->used;
        return object;
    }
    return allocateSlow(n);
}

void PageHeaderList::release(void* p, std::size_t n) {
    if (mode_.load(std::memory_order_acquire) == 0) {
        // The object goes back to the page that holds it, whatever size the
        // caller named.
        PageRecord* page = pageRecordOf(p);
        if (page && page->classPlusOne) {
            void** head = page->head;
            std::memcpy(p, head, sizeof(void*));
            *head = p;
            POOL_POISON(p, std::size_t(classes_[page->classPlusOne - 1].objectSize));
            --page->used;
            if (page->drained || page->used == 0) pageGotObjectBack(*page);
            return;
        }
    }
    releaseSlow(p, n);
}

void* PageHeaderList::allocateSlow(std::size_t n) {
    if (mode_.load(std::memory_order_acquire) & kShared) {
        std::lock_guard<std::mutex> lock(mutex_);
        return allocateUnlocked(n);
    }
    return allocateUnlocked(n);
}

void PageHeaderList::releaseSlow(void* p, std::size_t n) {
    if (mode_.load(std::memory_order_acquire) & kShared) {
        std::lock_guard<std::mutex> lock(mutex_);
        releaseUnlocked(p, n);
        return;
    }
    releaseUnlocked(p, n);
}

void* PageHeaderList::allocateUnlocked(std::size_t n) {
    if (mode_.load(std::memory_order_relaxed) & kReleased)
        return std::malloc(n ? n : 1);  // a static destroyed after the pool
    const int k = classOf(n);
    if (k < 0) {
        Entry* e = spareEntries_;
        if (e) {
            spareEntries_ = e->next;
            e->block = std::malloc(n);
            e->next = nullptr;
        } else {
            e = newEntry(n, false);
        }
        e->next = largeBlocks_;
        largeBlocks_ = e;
        return e->block;
    }
    ClassRecord& c = classes_[k];
    void* object = c.freeList;
    if (object) {
        POOL_UNPOISON(object, std::size_t(c.objectSize));
        std::memcpy(&c.freeList, object, sizeof(void*));
    } else if (c.untouched != c.untouchedEnd) {
        object = c.untouched;
        c.untouched += c.objectSize;
        POOL_UNPOISON(object, std::size_t(c.objectSize));
    } else {
        object = nextPage(c, k);
    }
    ++c.current->used;
    return object;
}

void PageHeaderList::releaseUnlocked(void* p, std::size_t) {
    if (!p || (mode_.load(std::memory_order_relaxed) & kReleased)) return;
    PageRecord* page = pageRecordOf(p);
    if (page && page->classPlusOne) {
        std::memcpy(p, page->head, sizeof(void*));
        *page->head = p;
        POOL_POISON(p, std::size_t(classes_[page->classPlusOne - 1].objectSize));
        --page->used;
        if (page->drained || page->used == 0) pageGotObjectBack(*page);
        return;
    }
    Entry** link = &largeBlocks_;
    for (Entry* e = largeBlocks_; e; link = &e->next, e = e->next) {
        if (e->block == p) {
            std::free(e->block);
            e->block = nullptr;
            *link = e->next;
            e->next = spareEntries_;
            spareEntries_ = e;
            return;
        }
    }
}

void PageHeaderList::releaseEverything() {
    if (mode_.fetch_or(kReleased, std::memory_order_acq_rel) & kReleased) return;
    std::free(classes_);
    classes_ = nullptr;
    for (HeaderBlock* h = current_; h;) {
        for (int32_t i = 0; i < h->count; ++i) std::free(h->entries[i].block);
        std::free(h->entries);
        HeaderBlock* previous = h->next;
        std::free(h);
        h = previous;
    }
    current_ = nullptr;
    if (pageIndex_) {
        for (std::size_t i = 0; i < kTopCount; ++i) std::free(pageIndex_[i]);
        std::free(pageIndex_);
        pageIndex_ = nullptr;
    }
}
