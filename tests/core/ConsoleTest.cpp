#include "core/Console.h"

#include <gtest/gtest.h>

// A line a whole level would print again and again is printed once; the
// repeats are counted and said as the run ends, once each.
TEST(ConsoleTest, ARepeatedLineIsPrintedOnceAndItsRepeatsCountedAtTheEnd) {
    testing::internal::CaptureStdout();
    for (int i = 0; i < 5; ++i) console::lineOnce("Layer not found: ", "Nowhere");
    console::lineOnce("Layer not found: ", "Elsewhere");
    console::reportRepeats();
    console::reportRepeats();  // nothing more held back
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Layer not found: Nowhere\n"
              "Layer not found: Elsewhere\n"
              "Layer not found: Nowhere (repeated 4 more times)\n");
}
