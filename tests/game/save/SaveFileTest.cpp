// The save's file as the game meets it outside the game's own folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/JsonRead.h"
#include "core/PlayerNotices.h"
#include "game/controller/GlobalGC.h"
#include "game/save/SaveGame.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"
#include "support/Unprivileged.h"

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
// written over, though its folder would let it be.
TEST(SaveFileTest, ASaveThatCannotBeOpenedIsLeftAsItIsAndNotWrittenOver) {
    namespace fs = std::filesystem;
    ScratchFolder folder;
    const Json::Value save = savegame::capture(GlobalGC::instance());
    const std::string path = folder.write("save.json", json::write(save));
    fs::permissions(folder.path().parent_path(), fs::perms::all);
    fs::permissions(folder.path(), fs::perms::all);
    fs::permissions(path, fs::perms::none);
    testing::internal::CaptureStdout();
    const int failedStep = asUnprivileged([&] {
        if (savegame::readSave(path).state != savegame::SaveState::Denied) return 1;
        if (savegame::writeSave(path, save)) return 2;
        return 0;
    });
    const std::string output = testing::internal::GetCapturedStdout();
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(failedStep, 0) << output;
    EXPECT_NE(output.find("Permission denied"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(path + ".broken-1"));
    EXPECT_EQ(readFileText(path), json::write(save));
}

// The game never writes a save it would refuse to read back (a game played
// past the days a save may hold): the last save stays, and the player is told.
TEST(SaveFileTest, ASaveTheGameWouldRefuseIsNotWritten) {
    ScratchFolder folder;
    GlobalGC& gc = GlobalGC::instance();
    const std::string last = json::write(savegame::capture(gc));
    const std::string path = folder.write("save.json", last);
    const int days = gc.daysPlayed;
    gc.daysPlayed = (1 << 20) + 1;
    const Json::Value beyond = savegame::capture(gc);
    gc.daysPlayed = days;
    playernotices::takeWaiting();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(savegame::writeSave(path, beyond));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("daysPlayed"), std::string::npos) << output;
    EXPECT_EQ(readFileText(path), last);
    EXPECT_EQ(playernotices::takeWaiting().size(), 1u);
}
