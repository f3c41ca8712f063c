/*
 * Checks that values leave the queue in the order they were pushed, on one thread and then across
 * two. PageHeaderList is set to shared before the producer starts and set back only after it has
 * joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "graphics/SharedQueue.h"

TEST(SharedQueueTest, BatchesComeOutOldestFirst) {
    SharedQueue<int> queue;
    EXPECT_FALSE(queue.pop());
    queue.push(1);
    queue.push(2);
    EXPECT_EQ(*queue.pop(), 1);
    queue.push(3);  // arrives while the consumer still holds the first batch
    EXPECT_EQ(*queue.pop(), 2);
    EXPECT_EQ(*queue.pop(), 3);
    EXPECT_FALSE(queue.pop());
}

TEST(SharedQueueTest, AProducerThreadLosesNothingAndKeepsItsOrder) {
    PageHeaderList::instance().setShared(true);
    SharedQueue<int> queue;
    std::atomic<bool> done{false};
    const int count = 20000;
    std::thread producer([&] {
        for (int i = 0; i < count; ++i) queue.push(i);
        done.store(true);
    });
    std::vector<int> seen;
    for (;;) {
        // Read before the pop: if done was already set, an empty pop proves nothing more can come.
        // The other way round, a late push could be missed.
        const bool finished = done.load();
        std::optional<int> v = queue.pop();
        if (v) seen.push_back(*v);
        if (finished && !v) break;
    }
    producer.join();
    PageHeaderList::instance().setShared(false);
    ASSERT_EQ(int(seen.size()), count);
    for (int i = 0; i < count; ++i) ASSERT_EQ(seen[std::size_t(i)], i);
}
