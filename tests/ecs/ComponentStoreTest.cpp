#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "ecs/ComponentStore.h"

namespace {
// Large enough that a thousand of them fill several pages.
struct Crate {
    static inline int destroyed = 0;
    static inline bool failNext = false;
    explicit Crate(int v) : value(v) {
        if (failNext) {
            failNext = false;
            throw std::runtime_error("no crate");
        }
    }
    ~Crate() { ++destroyed; }
    int value;
    char cargo[200] = {};
};

std::vector<int> valuesOf(const ComponentStore<Crate>& store) {
    std::vector<int> out;
    for (const Crate& c : store) out.push_back(c.value);
    return out;
}
}  // namespace

// Erasing leaves every other element where it was and the walk in creation
// order; a freed slot is the next one handed out, and its newcomer is walked
// last.
TEST(ComponentStoreTest, ElementsNeverMoveAndAreWalkedInCreationOrder) {
    ComponentStore<Crate>& store = ComponentStore<Crate>::items();
    ASSERT_TRUE(store.empty());
    std::vector<Crate*> made;
    for (int i = 0; i < 1000; ++i) made.push_back(store.emplace(i));
    EXPECT_EQ(store.size(), 1000u);
    std::set<Crate*> distinct(made.begin(), made.end());
    EXPECT_EQ(distinct.size(), 1000u);

    Crate::destroyed = 0;
    std::set<Crate*> freed;
    std::vector<int> expected;
    for (int i = 0; i < 1000; ++i) {
        if (i % 3 == 0) {
            freed.insert(made[std::size_t(i)]);
            store.erase(made[std::size_t(i)]);
        } else {
            expected.push_back(i);
        }
    }
    EXPECT_EQ(Crate::destroyed, 334);
    EXPECT_EQ(store.size(), expected.size());
    EXPECT_EQ(valuesOf(store), expected);
    for (int i = 1; i < 1000; i += 3) EXPECT_EQ(made[std::size_t(i)]->value, i) << "moved or overwritten";

    Crate* again = store.emplace(5000);
    EXPECT_TRUE(freed.count(again)) << "a freed slot is reused before a new one";
    expected.push_back(5000);
    EXPECT_EQ(valuesOf(store), expected);

    // The first and the last go: the walk's ends follow.
    store.erase(made[1]);
    store.erase(again);
    expected.erase(expected.begin());
    expected.pop_back();
    EXPECT_EQ(valuesOf(store), expected);

    for (Crate* c : made)
        if (!freed.count(c) && c != made[1]) store.erase(c);
    EXPECT_TRUE(store.empty());
    EXPECT_EQ(store.begin(), store.end());
}

// A constructor that throws leaves the store as it was, its slot free.
TEST(ComponentStoreTest, AFailedConstructionGivesItsSlotBack) {
    ComponentStore<Crate>& store = ComponentStore<Crate>::items();
    Crate* first = store.emplace(1);
    store.erase(first);
    Crate::failNext = true;
    EXPECT_THROW(store.emplace(2), std::runtime_error);
    EXPECT_TRUE(store.empty());
    EXPECT_EQ(store.begin(), store.end());
    Crate* next = store.emplace(3);
    EXPECT_EQ(next, first) << "the slot of the failed one is handed out again";
    EXPECT_EQ(valuesOf(store), std::vector<int>{3});
    store.erase(next);
}
