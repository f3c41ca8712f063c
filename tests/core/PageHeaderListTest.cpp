/*
 * Small requests are served from 64 KiB pages, each cut into objects of one size class, and larger
 * ones go to the heap with an entry of their own. Release finds the class from the address and not
 * from the size it is given, and passes over pointers the pool does not know. The tests watch this
 * from outside, through distances between addresses, the order in which objects come back, and the
 * entry and header counts. Sharing between threads has to be switched on before a second thread
 * uses the pool.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "core/PageHeaderList.h"

namespace {
uintptr_t addr(void* p) { return reinterpret_cast<uintptr_t>(p); }
}  // namespace

TEST(PageHeaderListTest, RequestSizesMapToTheirClasses) {
    struct Case {
        std::size_t n;
        int k;
    };
    // From 8 bytes up, a request takes the power of two strictly above it, so 64 bytes land in the
    // 128-byte class and 255 in the 256-byte one. From 32768 on no class is left, and -1 means the
    // large path.
    const Case cases[] = {{0, 0},      {4, 0},      {5, 1},      {7, 1},      {8, 2},       {15, 2},     {16, 3},
                          {31, 3},     {32, 4},     {64, 5},     {255, 6},    {256, 7},     {16383, 12}, {16384, 13},
                          {32767, 13}, {32768, -1}, {65536, -1}, {65537, -1}, {1000000, -1}};
    for (const Case& c : cases) EXPECT_EQ(PageHeaderList::classOf(c.n), c.k) << c.n << " bytes";
}

TEST(PageHeaderListTest, SmallestClassesHoldAPointerAndObjectsAreAlignedToTheirSize) {
    PageHeaderList pool;
    EXPECT_EQ(pool.classRecord(0).objectSize, 8);
    // Both ends of the range fill the same page: 8192 * 8 and 2 * 32768 are each 65536 bytes.
    EXPECT_EQ(pool.classRecord(0).objectsPerPage, 8192);
    EXPECT_EQ(pool.classRecord(13).objectSize, 32768);
    EXPECT_EQ(pool.classRecord(13).objectsPerPage, 2);
    for (std::size_t n : {1u, 4u, 6u, 12u, 24u, 100u, 200u, 4000u}) {
        void* p = pool.allocate(n);
        std::size_t align = n < 8 ? 8 : 16;
        EXPECT_EQ(addr(p) % align, 0u) << n << " bytes";
        pool.release(p, n);
    }
}

TEST(PageHeaderListTest, EightByteRequestsUseSixteenByteObjects) {
    PageHeaderList pool;
    void* a = pool.allocate(8);
    void* b = pool.allocate(8);
    // Two requests in a row on a new pool get neighbouring objects, so their distance is the
    // object size.
    EXPECT_EQ(addr(b) - addr(a), 16u);
    EXPECT_EQ(pool.classRecord(2).pageCount, 1);
}

TEST(PageHeaderListTest, ReleasedObjectsComeBackLastInFirstOutWithinTheirClass) {
    PageHeaderList pool;
    void* p = pool.allocate(24);
    void* q = pool.allocate(24);
    pool.release(p, 24);
    pool.release(q, 24);
    // q was released last, so it heads the free list and comes back first.
    EXPECT_EQ(pool.allocate(20), q);  // 20 and 24 bytes are both 32-byte objects
    EXPECT_EQ(pool.allocate(30), p);
}

TEST(PageHeaderListTest, AWrongSizeStillReturnsTheObjectToItsOwnClass) {
    PageHeaderList pool;
    // The wrong sizes cover the same class (20), a larger one (1000), a smaller one (3) and the
    // large path (40000). If the size decided, p would land in another class or go to the heap,
    // and the next 24-byte request would not return it.
    for (std::size_t wrong : {std::size_t(20), std::size_t(1000), std::size_t(3), std::size_t(40000)}) {
        void* p = pool.allocate(24);
        pool.release(p, wrong);
        EXPECT_EQ(pool.allocate(24), p) << "released as " << wrong;
    }
}

TEST(PageHeaderListTest, UnknownPointersAreIgnored) {
    PageHeaderList pool;
    // Stays allocated as the reference point: the next object of this class should lie 128 bytes
    // after it.
    void* p = pool.allocate(64);
    int local = 0;
    pool.release(&local, 64);
    pool.release(&local, 100000);
    pool.release(nullptr, 64);
    // Comes from malloc and not from the pool, so release must leave it alone; otherwise the free
    // below would be a second one.
    void* heap = std::malloc(32);
    pool.release(heap, 32);
    std::free(heap);
    // The free list is untouched: the next object is the neighbour of p.
    EXPECT_EQ(addr(pool.allocate(64)) - addr(p), 128u);
}

TEST(PageHeaderListTest, LargeBlocksGoBackToTheHeapAndTheirEntriesAreReused) {
    PageHeaderList pool;
    const int before = pool.entryCount();
    void* big = pool.allocate(70000);
    // Writing the last byte checks that the block really has the size asked for.
    static_cast<char*>(big)[69999] = 1;
    EXPECT_EQ(pool.entryCount(), before + 1);
    pool.release(big, 70000);
    void* bigger = pool.allocate(80000);
    static_cast<char*>(bigger)[79999] = 1;
    EXPECT_EQ(pool.entryCount(), before + 1);  // the spare entry, not a new one
    // Sizes between the last class and a page take the large path too.
    void* mid = pool.allocate(40000);
    // The spare entry is in use by bigger again, so this block needs a new one.
    EXPECT_EQ(pool.entryCount(), before + 2);
    pool.release(mid, 40000);
    pool.release(bigger, 80000);
}

TEST(PageHeaderListTest, TheEntryAfterAFullHeaderBlockStartsASecondOne) {
    // Capturing starts before the pool is built, because the first header block already prints its
    // line.
    testing::internal::CaptureStdout();
    PageHeaderList pool;
    std::vector<void*> blocks;
    // Large blocks are never touched here, so they cost address space only.
    while (pool.entryCount() < PageHeaderList::kEntriesPerHeader) blocks.push_back(pool.allocate(65537));
    EXPECT_EQ(pool.headerBlockCount(), 1);
    blocks.push_back(pool.allocate(65537));
    EXPECT_EQ(pool.headerBlockCount(), 2);
    std::string out = testing::internal::GetCapturedStdout();
    // One line for each header block, the first from building the pool and the second from the
    // entry that no longer fitted.
    EXPECT_EQ(out, "PageHeaderList ctor\nPageHeaderList ctor\n");
    for (void* b : blocks) pool.release(b, 65537);
}

TEST(PageHeaderListTest, SharedPhaseSurvivesTwoThreads) {
    PageHeaderList pool;
    // Set before the worker starts and cleared only after join, so the setting never changes while
    // two threads are using the pool.
    pool.setShared(true);
    auto churn = [&pool](std::size_t size) {
        std::vector<void*> live;
        for (int round = 0; round < 2000; ++round) {
            for (int i = 0; i < 16; ++i) {
                auto* p = static_cast<unsigned char*>(pool.allocate(size));
                // Both ends carry the thread's own size, 40 or 48. An object handed to both
                // threads at once could then show the other's mark in the checks below.
                p[0] = p[size - 1] = static_cast<unsigned char>(size);
                live.push_back(p);
            }
            for (void* p : live) {
                auto* c = static_cast<unsigned char*>(p);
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
    // The same low 48 bits as p with bit 56 set, so a lookup that dropped the high bits would find
    // p's page.
    void* alias = reinterpret_cast<void*>(addr(p) | (uintptr_t(1) << 56));
    EXPECT_FALSE(PageHeaderList::indexable(alias));
    pool.release(alias, 64);
    EXPECT_EQ(addr(pool.allocate(64)) - addr(p), 128u) << "the free list is untouched";
}

TEST(PageHeaderListDeathTest, APageBeyondFortyEightBitsStopsWithItsText) {
    // This style runs the test program again for the child instead of only forking, which matters
    // once threads have been used.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    void* high = reinterpret_cast<void*>(uintptr_t(1) << 50);
    // The expected text is matched against standard error only, so the child first points standard
    // output there. The address is only a number and is never dereferenced.
    EXPECT_DEATH(
        {
            dup2(2, 1);
            PageHeaderList::requireIndexable(high);
        },
        "PageHeaderList:: a page above the 48-bit address space");
}
