/*
 * Names map to values in a table that keeps the first entry for a name, reports a second on
 * standard output, and answers an unknown name with null; the action table is checked for the same
 * lookup behaviour.
 */
#include <gtest/gtest.h>

#include "core/NameTable.h"
#include "ui/ButtonActions.h"

TEST(NameTableTest, ANameEnteredTwiceKeepsItsFirstEntryAndIsReportedByName) {
    NameTable<int> table("Widget");
    EXPECT_TRUE(table.enter("Alpha", 1));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(table.enter("Alpha", 2));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Widget \"Alpha\" registered twice\n");
    ASSERT_NE(table.find("Alpha"), nullptr);
    EXPECT_EQ(*table.find("Alpha"), 1);
    EXPECT_EQ(table.find("alpha"), nullptr) << "names compare exactly";
    EXPECT_EQ(table.find("Beta"), nullptr);
}

TEST(NameTableTest, TheInterfaceFillsTheActionTableAndALookupChangesNothing) {
    // A lookup that inserted missing names would make the table grow.
    const std::size_t before = buttonActionTable().size();
    ASSERT_NE(findButtonAction("ChangeLevel"), nullptr) << "the interface's rows are entered before the tests";
    EXPECT_EQ(findButtonAction("NoSuchAction"), nullptr);
    EXPECT_EQ(buttonActionTable().size(), before);
}
