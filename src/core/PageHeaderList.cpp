#include "core/PageHeaderList.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Console.h"
#include "core/ProgramError.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Under the address sanitizer a free object is poisoned until it is handed
// out again, so that a stale pointer into the pool is reported instead of
// quietly reading what the object held.
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {
// On 64-bit a free object must hold its next-pointer, so the smallest class
// stores 8 bytes; the class rule for requests stays as it is.
constexpr int32_t storedSize(int k) {
    int32_t size = 4 << k;
    return size < 8 ? 8 : size;
}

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
// Only for addresses that fit the table: the bits above would be dropped,
// and two pages would share one entry.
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
    classes_ = static_cast<ClassRecord*>(std::malloc(sizeof(ClassRecord) * kClassCount));
    for (int k = 0; k < kClassCount; ++k) {
        classes_[k].objectSize = storedSize(k);
        classes_[k].objectsPerPage = int32_t(kPageSize / classes_[k].objectSize);
        classes_[k].pageCount = 0;
        classes_[k].pages = nullptr;
        classes_[k].freeList = nullptr;
    }
    pageIndex_ = static_cast<uint8_t**>(std::calloc(kTopCount, sizeof(uint8_t*)));
}

PageHeaderList::~PageHeaderList() { releaseEverything(); }

PageHeaderList::HeaderBlock* PageHeaderList::newHeaderBlock(HeaderBlock* previous) {
    auto* h = static_cast<HeaderBlock*>(std::malloc(sizeof(HeaderBlock)));
    h->entries = static_cast<Entry*>(std::malloc(sizeof(Entry) * kEntriesPerHeader));
    h->count = 0;
    h->capacity = kEntriesPerHeader;
    h->next = previous;
    console::line("PageHeaderList ctor");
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
    if (n > kPageSize) return -1;
    if (n <= 4) return 0;
    int k = std::bit_width(n / 4);
    return k < kClassCount ? k : -1;  // 32768..65536 bytes: the large path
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

void PageHeaderList::markPage(const void* page, int k) {
    requireIndexable(page);
    PageNumber pn = pageNumber(page);
    uint8_t*& leaf = pageIndex_[pn.top];
    if (!leaf) leaf = static_cast<uint8_t*>(std::calloc(kLeafCount, 1));
    leaf[pn.leaf] = uint8_t(k + 1);
}

uint8_t PageHeaderList::pageClassOf(const void* p) const {
    // No page of ours lies up there (markPage refuses them), so such a
    // pointer is not ours, whatever its low bits say.
    if (!indexable(p)) return 0;
    PageNumber pn = pageNumber(p);
    const uint8_t* leaf = pageIndex_[pn.top];
    return leaf ? leaf[pn.leaf] : 0;
}

void PageHeaderList::refill(int k) {
    ClassRecord& c = classes_[k];
    Entry* e = newEntry(kPageSize, true);
    e->next = c.pages;
    c.pages = e;
    ++c.pageCount;
    markPage(e->block, k);
    char* base = static_cast<char*>(e->block);
    const int32_t size = c.objectSize;
    for (int32_t i = 0; i < c.objectsPerPage - 1; ++i) {
        void* next = base + std::size_t(i + 1) * size;
        std::memcpy(base + std::size_t(i) * size, &next, sizeof next);
    }
    void* end = nullptr;
    std::memcpy(base + std::size_t(c.objectsPerPage - 1) * size, &end, sizeof end);
    c.freeList = base;
    POOL_POISON(base, kPageSize);
}

void* PageHeaderList::allocate(std::size_t n) {
    if (shared_.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(mutex_);
        return allocateUnlocked(n);
    }
    return allocateUnlocked(n);
}

void PageHeaderList::release(void* p, std::size_t n) {
    if (shared_.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(mutex_);
        releaseUnlocked(p, n);
        return;
    }
    releaseUnlocked(p, n);
}

void* PageHeaderList::allocateUnlocked(std::size_t n) {
    if (released_) return std::malloc(n ? n : 1);  // a static destroyed after the pool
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
    if (!c.freeList) refill(k);
    void* object = c.freeList;
    POOL_UNPOISON(object, std::size_t(c.objectSize));
    std::memcpy(&c.freeList, object, sizeof(void*));
    return object;
}

void PageHeaderList::releaseUnlocked(void* p, std::size_t n) {
    if (!p || released_) return;
    if (n < kPageSize) {
        // The object goes back to the class of the page that holds it, which
        // is also right when the caller named the wrong size.
        if (uint8_t owner = pageClassOf(p)) {
            ClassRecord& c = classes_[owner - 1];
            std::memcpy(p, &c.freeList, sizeof(void*));
            c.freeList = p;
            POOL_POISON(p, std::size_t(c.objectSize));
            return;
        }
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
    if (released_) return;
    released_ = true;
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
