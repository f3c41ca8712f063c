// The save's file as the game meets it outside the game's own folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/JsonRead.h"
#include "core/PlayerNotices.h"
#include "game/business/GlobalGC.h"
#include "game/save/SaveGame.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

namespace {
int lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}
}  // namespace

// With neither $XDG_DATA_HOME nor $HOME there is no save's place: said once,
// on the console and to the player, however many days end.
TEST(SaveFileTest, NowhereToSaveIsSaidOnce) {
    playernotices::takeWaiting();
    const Json::Value save = savegame::capture(GlobalGC::instance());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(savegame::writeSave("", save));
    EXPECT_FALSE(savegame::writeSave("", save));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(lines(output), 1) << output;
    EXPECT_NE(output.find("nowhere to keep a saved game"), std::string::npos) << output;
    EXPECT_EQ(playernotices::takeWaiting().size(), 1u);
}

// A save the player may not open says why, and is neither moved aside nor
// written over. (Whoever runs as root opens every file: there is nothing to try.)
TEST(SaveFileTest, ASaveThatCannotBeOpenedIsLeftAsItIsAndNotWrittenOver) {
    if (::geteuid() == 0) GTEST_SKIP() << "root opens every file";
    ScratchFolder folder;
    const Json::Value save = savegame::capture(GlobalGC::instance());
    const std::string path = folder.write("save.json", json::write(save));
    std::filesystem::permissions(path, std::filesystem::perms::none);
    testing::internal::CaptureStdout();
    const savegame::SaveFile read = savegame::readSave(path);
    const bool written = savegame::writeSave(path, save);
    const std::string output = testing::internal::GetCapturedStdout();
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(read.state, savegame::SaveState::Denied);
    EXPECT_FALSE(written);
    EXPECT_NE(output.find("Permission denied"), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(path + ".broken-1"));
    EXPECT_EQ(readFileText(path), json::write(save));
}
