// The digests of two runs, two machines or two builds compare only while the
// hash stays the published 64-bit FNV-1a.
#include <gtest/gtest.h>

#include "core/Hash.h"

TEST(HashTest, TheTextHashIsTheStandardFnv1aAndFoldsOnFromAGivenHash) {
    EXPECT_EQ(hash::fnv1a(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(hash::fnv1a("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(hash::fnv1a("foobar"), 0x85944171f73967e8ull);
    EXPECT_EQ(hash::fnv1a("bar", hash::fnv1a("foo")), hash::fnv1a("foobar"));
    // Bytes above 127 count as themselves, not as negative chars.
    EXPECT_EQ(hash::fnv1a("\xff"), 0xaf64724c8602eb6eull);
}
