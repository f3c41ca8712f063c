#include "app/Tables.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The suites run the engine as the game does, so every name table is filled
// before the first test, as the game's entry point fills them.
namespace {
class TablesEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        enterAllTables();
        // No test may wait on a dialog: a failure that would open a message
        // box for a player prints its text instead, as under the game's own
        // automation flags. Each test is a process of its own under CTest,
        // so this has to be said in every one of them, here.
        platform::setAutomation(true);
        // An engine started in the test process reads the player's settings:
        // those of whoever runs the suite are none of its business.
        const std::string user =
            std::filesystem::temp_directory_path().string() + "/tunnelrush-tests-user-" + std::to_string(getpid());
        setenv("XDG_CONFIG_HOME", (user + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (user + "/data").c_str(), 1);
        setenv("XDG_STATE_HOME", (user + "/state").c_str(), 1);
        user_ = user;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(user_, ignored);
    }

private:
    std::string user_;
};
const auto* const kTables = ::testing::AddGlobalTestEnvironment(new TablesEnvironment);
}  // namespace
