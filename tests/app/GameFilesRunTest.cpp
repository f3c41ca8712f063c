// The real game with its own files damaged or replaced: it starts, reaches
// its first level, says in one line which file it could not take, and
// writes nothing over a file it could not read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "support/GameRun.h"

namespace fs = std::filesystem;

namespace {
enum class Stand { DevZero, Folder, Fifo };

void replaceWith(const GameFolder& game, const std::string& relative, Stand stand) {
    const fs::path path = fs::path(game.path()) / relative;
    fs::create_directories(path.parent_path());
    fs::remove(path);
    if (stand == Stand::DevZero) fs::create_symlink("/dev/zero", path);
    if (stand == Stand::Folder) fs::create_directory(path);
    if (stand == Stand::Fifo) {
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    }
}
}  // namespace

// A device, a folder or a pipe nobody writes to where a game file should
// be: the file is refused unread at once (never read until memory runs
// out, never waited on), with a line naming it, and the game runs on.
TEST(GameFilesRunTest, ADeviceAFolderOrAPipeInPlaceOfAGameFileIsRefusedUnread) {
    struct Case {
        const char* file;
        Stand stand;
        const char* reason;
    };
    const Case cases[] = {
        {"Data/GlobalGC/GlobalGC.json", Stand::DevZero, "not a regular file"},
        {"Data/GlobalGC/Combo.json", Stand::DevZero, "not a regular file"},
        {"Data/GlobalGC/Lease.json", Stand::Folder, "a folder, not a file"},
        {"Data/Layer/layer.json", Stand::DevZero, "not a regular file"},
        {"Data/Layer/layer.json", Stand::Fifo, "not a regular file"},
        {"Data/Archetypes/Player.json", Stand::Folder, "not a regular file"},
        {"Data/Level/LM_Menu.json", Stand::DevZero, "not a regular file"},
        {"user/data/tunnelrush/save.json", Stand::DevZero, ""},
        {"user/data/tunnelrush/save.json", Stand::Fifo, ""},
    };
    for (const Case& c : cases) {
        GameFolder game;
        replaceWith(game, c.file, c.stand);
        // The menu reads the save, to offer Continue.
        const GameRun run = game.run({"--no-draw", "--frames", "30", "--level", "LM"});
        EXPECT_EQ(run.exitCode, 0) << c.file << "\n" << run.output;
        EXPECT_EQ(run.stats["levels"][0].asString(), "LM") << c.file;
        const std::string named = std::string(c.file).substr(0, 5) == "user/" ? "save.json" : c.file;
        EXPECT_NE(run.output.find(named), std::string::npos) << c.file << "\n" << run.output;
        if (*c.reason) {
            EXPECT_NE(run.output.find(std::string(c.file) + ": " + c.reason), std::string::npos) << run.output;
        }
    }
}

// A damaged layer file is drawn with the shipped order and kept as it was,
// with no line for every sprite that names a layer.
TEST(GameFilesRunTest, ADamagedLayerFileIsKeptAndTheGameDrawsItsLayers) {
    GameFolder game;
    const std::string damaged = "{\"Layer\" : [ {\"Layername\": \"Background\", ";
    game.writeFile("Data/Layer/layer.json", damaged);
    const GameRun run = game.run({"--no-draw", "--frames", "60", "--level", "L1"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(game.readFile("Data/Layer/layer.json"), damaged);
    EXPECT_EQ(run.output.find("Layer not found"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Data/Layer/layer.json: not valid JSON; the shipped layer order is used and the file "
                              "is kept as it is"),
              std::string::npos)
        << run.output;
}

// A broken configuration still starts the game at its splash screen, which
// leads to the menu.
TEST(GameFilesRunTest, ABrokenConfigurationStartsTheGameAtItsSplashScreen) {
    GameFolder game;
    game.writeFile("Data/Engine/Config.json", "{\"Config\": {\"screenWidth_\": 12");
    const GameRun run = game.run({"--no-draw", "--frames", "30"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.stats["levels"][0].asString(), "LSplashScr");
    EXPECT_NE(run.output.find("Data/Engine/Config.json is not valid JSON; the default configuration is used\n"),
              std::string::npos)
        << run.output;
}
