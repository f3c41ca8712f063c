// The installed game: `cmake --install` into a prefix, then the program run
// from another folder finds its data from its own location and writes what
// it writes under the player's state folder, never into the installed tree.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/JsonRead.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {
int shell(const std::string& command, std::string& output) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
}  // namespace

TEST(InstallTest, TheInstalledGameRunsFromAnotherFolderAndWritesUnderThePlayersStateFolder) {
    ScratchFolder scratch;
    const fs::path prefix = scratch.path() / "prefix", elsewhere = scratch.path() / "elsewhere",
                   state = scratch.path() / "state";
    fs::create_directories(elsewhere);
    std::string output;
    ASSERT_EQ(shell(std::string("'") + CMAKE_EXE + "' --install '" + BUILD_DIR + "' --prefix '" + prefix.string() +
                        "' > /dev/null",
                    output),
              0)
        << output;
    const fs::path share = prefix / "share" / "tunnelrush";
    for (const fs::path& p :
         {prefix / "bin" / "tunnelrush", share / "Data" / "Engine" / "Config.json",
          share / "Assets" / "Spritesheet.tga", prefix / "share" / "applications" / "tunnelrush.desktop",
          prefix / "share" / "icons" / "hicolor" / "scalable" / "apps" / "tunnelrush.svg"})
        EXPECT_TRUE(fs::exists(p)) << p;
    const std::string archetype = readFileText(share / "Data" / "Archetypes" / "mouse.json");

    // A relative --stats path is the caller's: it lands where the game was
    // started, not in the folder the game enters.
    output.clear();
    const int code =
        shell("cd '" + elsewhere.string() + "' && SDL_AUDIODRIVER=dummy XDG_STATE_HOME='" + state.string() +
                  "' XDG_CONFIG_HOME='" + (scratch.path() / "config").string() + "' '" +
                  (prefix / "bin" / "tunnelrush").string() + "' --frames 20 --fixed-dt 0.016 --stats stats.json",
              output);
    ASSERT_EQ(code, 0) << output;
    Json::Value stats;
    ASSERT_TRUE(json::parseText(readFileText(elsewhere / "stats.json"), stats)) << output;
    EXPECT_EQ(stats["frames"].asInt(), 20);
    EXPECT_GT(stats["textures"].asInt(), 1) << "the installed pictures were found";
    EXPECT_EQ(stats["currentLevel"].asString(), "LSplashScr") << output;
    // The archetypes and layers rewritten at exit, under the state folder.
    EXPECT_TRUE(fs::exists(state / "tunnelrush" / "Data" / "Archetypes" / "mouse.json"));
    EXPECT_TRUE(fs::exists(state / "tunnelrush" / "Data" / "Layer" / "layer.json"));
    EXPECT_EQ(readFileText(share / "Data" / "Archetypes" / "mouse.json"), archetype);
    EXPECT_FALSE(fs::exists(share / "Log" / "Error.txt"));
}
