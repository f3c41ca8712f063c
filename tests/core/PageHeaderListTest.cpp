/*
 * Exercises a pool that cuts pages into objects of fixed size classes and passes larger requests
 * on to the heap. Allocation picks the class from the size, while release finds the owner from the
 * address, so a wrong size or a foreign pointer must do no harm. The tests watch this from
 * outside, through returned addresses and the counts of pages, entries and header blocks. Each
 * test has its own pool, so its counts start fresh.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "core/PageHeaderList.h"

namespace {
// Distances are taken between integers, since subtracting pointers into different objects is
// undefined.
uintptr_t addr(void* p) { return reinterpret_cast<uintptr_t>(p); }
// Two objects share a page exactly when this number is equal, which holds only while pages start
// at multiples of kPageSize.
uintptr_t pageOf(void* p) { return addr(p) / PageHeaderList::kPageSize; }
}  // namespace

TEST(PageHeaderListTest, RequestSizesTakeTheSmallestObjectThatHoldsThem) {
    PageHeaderList pool;
    struct Case {
        std::size_t n;
        int objectSize;  // 0: the large path
    };
    // Sizes on both sides of a class boundary. Above 128 a doubling is split into four steps: 129
    // takes 160, 161 takes 192, 257 takes 320. Zero bytes still get an 8-byte object, and 32768
    // already takes the large path although a class of that size exists.
    const Case cases[] = {{0, 8},         {1, 8},       {8, 8},       {9, 16},      {16, 16},
                          {17, 32},       {48, 48},     {49, 64},     {127, 128},   {128, 128},
                          {129, 160},     {160, 160},   {161, 192},   {255, 256},   {256, 256},
                          {257, 320},     {1024, 1024}, {1025, 1280}, {4000, 4096}, {20000, 20480},
                          {32767, 32768}, {32768, 0},   {65536, 0},   {65537, 0},   {1000000, 0}};
    for (const Case& c : cases) {
        // A negative class stands for the large path and must not be used as an index.
        const int k = PageHeaderList::classOf(c.n);
        EXPECT_EQ(k < 0 ? 0 : pool.classRecord(k).objectSize, c.objectSize) << c.n << " bytes";
    }
}

TEST(PageHeaderListTest, EveryClassServesUpToItsSizeAndWastesAtMostAQuarter) {
    PageHeaderList pool;
    for (int k = 0; k < PageHeaderList::kClassCount; ++k) {
        const std::size_t size = std::size_t(pool.classRecord(k).objectSize);
        // The large path starts at the last class's size, as it always has.
        const bool last = k + 1 == PageHeaderList::kClassCount;
        EXPECT_EQ(PageHeaderList::classOf(size), last ? -1 : k) << size << " bytes";
        // One byte less must stay in the class and one byte more must move to the next, so the
        // classes leave no gap and do not overlap.
        EXPECT_EQ(PageHeaderList::classOf(size - 1), k) << size - 1 << " bytes";
        EXPECT_EQ(PageHeaderList::classOf(size + 1), last ? -1 : k + 1) << size + 1 << " bytes";
        EXPECT_EQ(size % (k == 0 ? 8 : 16), 0u) << "class " << k;
        EXPECT_EQ(pool.classRecord(k).objectsPerPage, int32_t(PageHeaderList::kPageSize / size));
    }
    for (std::size_t n = 1; n < PageHeaderList::kLargeFrom; ++n) {
        const std::size_t size = std::size_t(pool.classRecord(PageHeaderList::classOf(n)).objectSize);
        ASSERT_GE(size, n);
        // Small sizes may waste up to 15 bytes, larger ones less than a quarter of the request: 17
        // bytes take 32 and waste 15, 129 bytes take 160 and waste 31, just under 129 / 4 = 32.
        ASSERT_LT(size - n, std::max<std::size_t>(16, n / 4)) << n << " bytes";
    }
}

TEST(PageHeaderListTest, SmallestClassesHoldAPointerAndObjectsAreAlignedToTheirSize) {
    PageHeaderList pool;
    EXPECT_EQ(pool.classRecord(0).objectSize, 8);
    // 8192 objects of 8 bytes fill 65536 bytes, so the page has no room for a header of its own
    // among them.
    EXPECT_EQ(pool.classRecord(0).objectsPerPage, 8192);
    EXPECT_EQ(pool.classRecord(PageHeaderList::kClassCount - 1).objectSize, 32768);
    EXPECT_EQ(pool.classRecord(PageHeaderList::kClassCount - 1).objectsPerPage, 2);
    for (std::size_t n : {1u, 4u, 6u, 12u, 24u, 100u, 200u, 4000u}) {
        void* p = pool.allocate(n);
        // Objects of the 8-byte class sit 8 apart, so every second one misses a 16-byte boundary;
        // the other classes are multiples of 16.
        std::size_t align = n <= 8 ? 8 : 16;
        EXPECT_EQ(addr(p) % align, 0u) << n << " bytes";
        pool.release(p, n);
    }
}

TEST(PageHeaderListTest, RequestsOfAClassSizeAreNeighboursThatSize) {
    PageHeaderList pool;
    for (std::size_t n : {8u, 128u, 256u}) {
        void* a = pool.allocate(n);
        void* b = pool.allocate(n);
        // Objects of a new page are handed out in address order with nothing between them, so the
        // distance equals the class size.
        EXPECT_EQ(addr(b) - addr(a), n) << n << " bytes";
        EXPECT_EQ(pool.classRecord(PageHeaderList::classOf(n)).pageCount, 1);
    }
}

TEST(PageHeaderListTest, ReleasedObjectsComeBackLastInFirstOutWithinTheirClass) {
    PageHeaderList pool;
    void* p = pool.allocate(24);
    void* q = pool.allocate(24);
    void* r = pool.allocate(24);
    pool.release(p, 24);
    pool.release(q, 24);
    // q was released last, so it comes back first.
    EXPECT_EQ(pool.allocate(20), q);  // 20 and 24 bytes are both 32-byte objects
    EXPECT_EQ(pool.allocate(30), p);
    // Once every object of the page is back, the page starts again from its
    // first object and goes on in address order.
    pool.release(r, 24);
    pool.release(p, 24);
    pool.release(q, 24);
    // Last in, first out would give q, p, r here. The emptied page has dropped that order and
    // hands out p, q, r by address.
    EXPECT_EQ(pool.allocate(24), p);
    EXPECT_EQ(pool.allocate(24), q);
    EXPECT_EQ(pool.allocate(24), r);
}

TEST(PageHeaderListTest, AWrongSizeStillReturnsTheObjectToItsOwnClass) {
    PageHeaderList pool;
    // In turn a size of the same class, of a larger one, of a smaller one and of the large path.
    // Trusting any of the last three would put the object on the wrong list or treat it as a heap
    // block.
    for (std::size_t wrong : {std::size_t(20), std::size_t(1000), std::size_t(3), std::size_t(40000)}) {
        void* p = pool.allocate(24);
        pool.release(p, wrong);
        EXPECT_EQ(pool.allocate(24), p) << "released as " << wrong;
    }
}

TEST(PageHeaderListTest, UnknownPointersAreIgnored) {
    PageHeaderList pool;
    void* p = pool.allocate(64);
    int local = 0;
    // An address on the stack, tried with a small and a large size, so neither path of release may
    // act on it.
    pool.release(&local, 64);
    pool.release(&local, 100000);
    pool.release(nullptr, 64);
    // Belongs to the C heap: the pool must leave it alone, and the test frees it itself.
    void* heap = std::malloc(32);
    pool.release(heap, 32);
    std::free(heap);
    // The free list is untouched: the next object is the neighbour of p.
    EXPECT_EQ(addr(pool.allocate(64)) - addr(p), 64u);
}

TEST(PageHeaderListTest, AfterShuffledReleasesObjectsComeBackOnePageAtATime) {
    PageHeaderList pool;
    const std::size_t n = 200;
    const int perPage = pool.classRecord(PageHeaderList::classOf(n)).objectsPerPage;
    // Exactly six full pages, so an allocation after the releases can find room only in what was
    // given back.
    std::vector<void*> live(std::size_t(perPage) * 6);
    for (void*& p : live) p = pool.allocate(n);
    // The fixed seed repeats the run. The checks do not depend on the order it gives, as they
    // compare with the pages actually released to.
    std::shuffle(live.begin(), live.end(), std::mt19937(5));
    const std::size_t half = live.size() / 2;
    std::set<uintptr_t> pagesGivenBack;
    for (std::size_t i = 0; i < half; ++i) {
        pagesGivenBack.insert(pageOf(live[i]));
        pool.release(live[i], n);
    }
    // Every page drawn on is used up before the next: the page changes once
    // per page, never back and forth.
    std::vector<uintptr_t> order;
    // As many objects are taken as were released, which uses up the free room exactly; the page
    // count must stay at 6.
    for (std::size_t i = 0; i < half; ++i) {
        uintptr_t page = pageOf(pool.allocate(n));
        // Notes a page only when it differs from the one before. Returning to an earlier page
        // would note it twice and make the list longer than the set.
        if (order.empty() || order.back() != page) order.push_back(page);
    }
    EXPECT_EQ(order.size(), pagesGivenBack.size());
    EXPECT_EQ(std::set<uintptr_t>(order.begin(), order.end()), pagesGivenBack);
    EXPECT_EQ(pool.classRecord(PageHeaderList::classOf(n)).pageCount, 6);
}

TEST(PageHeaderListTest, AUsedUpPageEmptiedWithAnySizeIsFilledAgainBeforeANewPage) {
    PageHeaderList pool;
    const std::size_t n = 100;
    const int k = PageHeaderList::classOf(n);
    const int perPage = pool.classRecord(k).objectsPerPage;
    std::vector<void*> first(perPage);
    for (void*& p : first) p = pool.allocate(n);
    // The first page is full, so this object opens the second page. It stays out until the end,
    // which matters for the count below.
    void* second = pool.allocate(n);
    ASSERT_EQ(pool.classRecord(k).pageCount, 2);
    ASSERT_NE(pageOf(second), pageOf(first[0]));
    // Given back with the sizes a careless caller might name.
    const std::size_t sizes[] = {n, 40, 8, 5000, 70000};
    for (int i = 0; i < perPage; ++i) pool.release(first[i], sizes[i % 5]);
    std::set<void*> expected(first.begin(), first.end());
    std::set<void*> again;
    // Two pages hold 2 * perPage objects and one is still out, so this many fill both to the last
    // place. The next allocation must then open a third page.
    for (int i = 0; i < 2 * perPage - 1; ++i) {
        void* p = pool.allocate(n);
        if (pageOf(p) == pageOf(first[0])) again.insert(p);
    }
    // An object filed under another class by its wrong size would be missing here.
    EXPECT_EQ(again, expected);
    EXPECT_EQ(pool.classRecord(k).pageCount, 2);
    pool.allocate(n);
    EXPECT_EQ(pool.classRecord(k).pageCount, 3);
    // The wrong sizes left the other classes alone.
    for (std::size_t wrong : {std::size_t(40), std::size_t(8), std::size_t(5000)})
        EXPECT_EQ(pool.classRecord(PageHeaderList::classOf(wrong)).pageCount, 0) << wrong << " bytes";
}

TEST(PageHeaderListTest, LargeBlocksGoBackToTheHeapAndTheirEntriesAreReused) {
    PageHeaderList pool;
    const int before = pool.entryCount();
    void* big = pool.allocate(70000);
    // Writes to the last byte, so a block shorter than asked for can show up under a memory
    // checker.
    static_cast<char*>(big)[69999] = 1;
    EXPECT_EQ(pool.entryCount(), before + 1);
    pool.release(big, 70000);
    void* bigger = pool.allocate(80000);
    static_cast<char*>(bigger)[79999] = 1;
    EXPECT_EQ(pool.entryCount(), before + 1);  // the spare entry, not a new one
    // Sizes between the last class and a page take the large path too.
    void* mid = pool.allocate(40000);
    // bigger still holds the reused entry, so there is no spare and a new one is needed.
    EXPECT_EQ(pool.entryCount(), before + 2);
    pool.release(mid, 40000);
    pool.release(bigger, 80000);
}

TEST(PageHeaderListTest, TheEntryAfterAFullHeaderBlockStartsASecondOne) {
    // Capture starts before the pool is built, so anything its constructor printed would be caught
    // too.
    testing::internal::CaptureStdout();
    PageHeaderList pool;
    std::vector<void*> blocks;
    // Large blocks are never touched here, so they cost address space only.
    while (pool.entryCount() < PageHeaderList::kEntriesPerHeader) blocks.push_back(pool.allocate(65537));
    EXPECT_EQ(pool.headerBlockCount(), 1);
    // The entries now fill the first header block exactly; this one more needs the second.
    blocks.push_back(pool.allocate(65537));
    EXPECT_EQ(pool.headerBlockCount(), 2);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "") << "the pool says nothing on standard output (benchmarks print JSON there)";
    for (void* b : blocks) pool.release(b, 65537);
}

TEST(PageHeaderListTest, SharedPhaseSurvivesTwoThreads) {
    PageHeaderList pool;
    // Sharing is switched on before the second thread starts and off only after it has joined, so
    // the mode never changes while both use the pool.
    pool.setShared(true);
    auto churn = [&pool](std::size_t size) {
        std::vector<void*> live;
        for (int round = 0; round < 2000; ++round) {
            for (int i = 0; i < 16; ++i) {
                auto* p = static_cast<unsigned char*>(pool.allocate(size));
                // Marks the first and last byte with the thread's own size, 40 or 48. If one
                // object went to both threads at once, the other's mark could be found in the
                // check below.
                p[0] = p[size - 1] = static_cast<unsigned char>(size);
                live.push_back(p);
            }
            for (void* p : live) {
                auto* c = static_cast<unsigned char*>(p);
                // A failed ASSERT leaves only this lambda, so the worker is still joined.
                ASSERT_EQ(c[0], static_cast<unsigned char>(size));
                ASSERT_EQ(c[size - 1], static_cast<unsigned char>(size));
                pool.release(p, size);
            }
            live.clear();
        }
    };
    std::thread worker(churn, 48);
    churn(40);  // the same class from both threads
    worker.join();
    pool.setShared(false);
}

// The page table indexes 48 bits of address. A pointer with higher bits set
// must never pass for the page its low bits name: released, it would join
// that page's free list and be handed out.
TEST(PageHeaderListTest, AddressesBeyondFortyEightBitsAreNeverTakenForOurPages) {
    PageHeaderList pool;
    void* p = pool.allocate(64);
    EXPECT_TRUE(PageHeaderList::indexable(p));
    // Differs from p in bit 56 alone; its low 48 bits are the same and would lead the page table
    // to p's page.
    void* alias = reinterpret_cast<void*>(addr(p) | (uintptr_t(1) << 56));
    EXPECT_FALSE(PageHeaderList::indexable(alias));
    pool.release(alias, 64);
    // Had the alias joined the free list, it would be handed out here instead of the neighbour of
    // p.
    EXPECT_EQ(addr(pool.allocate(64)) - addr(p), 64u) << "the free list is untouched";
}

TEST(PageHeaderListDeathTest, APageBeyondFortyEightBitsStopsWithItsText) {
    // In this style the child process runs the test from its start in a new process instead of
    // going on from a bare fork, which matters once threads have been running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Only the number matters: the address is checked and never read. In the child, standard
    // output is joined to standard error, the stream a death test matches, so the text is found on
    // either.
    void* high = reinterpret_cast<void*>(uintptr_t(1) << 50);
    EXPECT_DEATH(
        {
            dup2(2, 1);
            PageHeaderList::requireIndexable(high);
        },
        "PageHeaderList:: a page above the 48-bit address space");
}
