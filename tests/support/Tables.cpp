#include "app/Tables.h"

#include <gtest/gtest.h>

// The suites run the engine as the game does, so every name table is filled
// before the first test, as the game's entry point fills them.
namespace {
class TablesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { enterAllTables(); }
};
const auto* const kTables = ::testing::AddGlobalTestEnvironment(new TablesEnvironment);
}  // namespace
