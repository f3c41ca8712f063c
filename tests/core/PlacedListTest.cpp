/*
 * A list of pointers whose members each carry their own Place, which is how they leave it again.
 * Leaving keeps the order of the rest, and an emptied slot may stay until a later add squeezes it
 * out, so the places must be kept right through squeezing and sorting. The tests remove members by
 * place after each of these steps and compare what a walk still finds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/PlacedList.h"

namespace {
struct Member {
    int value = 0;
    PlacedList<Member>::Place place;
};

std::vector<int> valuesOf(const PlacedList<Member>& list) {
    std::vector<int> out;
    for (const Member* m : list) out.push_back(m->value);
    return out;
}
}  // namespace

TEST(PlacedListTest, MembersLeaveAnywhereAndTheRestKeepTheirOrder) {
    // Sized once and never grown: the list keeps pointers to these members, and a reallocation
    // would leave them dangling.
    std::vector<Member> members(100);
    PlacedList<Member> list;
    for (int i = 0; i < 100; ++i) {
        members[std::size_t(i)].value = i;
        list.add(&members[std::size_t(i)], members[std::size_t(i)].place);
    }
    list.add(&members[3], members[3].place);  // already in: nothing
    EXPECT_EQ(list.size(), 100u);

    // Every member but each tenth leaves, from the front, the back and the middle.
    for (int i = 0; i < 100; ++i) {
        if (i % 10 != 0) {
            EXPECT_TRUE(list.remove(members[std::size_t(i)].place)) << i;
        }
    }
    EXPECT_FALSE(list.remove(members[1].place)) << "gone already";
    EXPECT_FALSE(members[1].place.listed());
    EXPECT_EQ(valuesOf(list), (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));

    // A newcomer squeezes the empty slots out; the places stay right.
    Member late;
    late.value = 100;
    list.add(&late, late.place);
    EXPECT_EQ(valuesOf(list), (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    // Member 50 has moved up since it was added, so its removal works only if the squeeze updated
    // its place.
    EXPECT_TRUE(list.remove(members[50].place));
    EXPECT_TRUE(list.remove(late.place));
    EXPECT_EQ(valuesOf(list), (std::vector<int>{0, 10, 20, 30, 40, 60, 70, 80, 90}));

    // Leaving during a walk is safe.
    std::vector<int> walked;
    for (Member* m : list) {
        walked.push_back(m->value);
        // 30 lies ahead of the walk and must not be visited any more, while 90 removes itself as
        // the last member, right where the walk stands.
        if (m->value == 20) list.remove(members[30].place);
        if (m->value == 90) list.remove(members[90].place);
    }
    EXPECT_EQ(walked, (std::vector<int>{0, 10, 20, 40, 60, 70, 80, 90}));
    // Here each member leaves while it is being visited, until nothing is left.
    for (Member* m : list)
        if (m->place.listed()) list.remove(m->place);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
}

TEST(PlacedListTest, SortingIsStableAndKeepsThePlaces) {
    std::vector<Member> members(6);
    PlacedList<Member> list;
    const int values[] = {3, 1, 2, 1, 3, 0};
    for (std::size_t i = 0; i < members.size(); ++i) {
        members[i].value = values[i];
        list.add(&members[i], members[i].place);
    }
    // Leaves an empty slot in the middle, so the sort has to cope with one.
    list.remove(members[2].place);
    list.sort([](const Member* a, const Member* b) { return a->value < b->value; });
    std::vector<Member*> sorted = list.items();
    // Equal values keep the order in which they were added: 1 before 3 for value 1, and 0 before 4
    // for value 3.
    EXPECT_EQ(sorted, (std::vector<Member*>{&members[5], &members[1], &members[3], &members[0], &members[4]}));
    // Each still leaves from where it stands now.
    EXPECT_TRUE(list.remove(members[0].place));
    EXPECT_TRUE(list.remove(members[5].place));
    EXPECT_EQ(list.items(), (std::vector<Member*>{&members[1], &members[3], &members[4]}));
}
