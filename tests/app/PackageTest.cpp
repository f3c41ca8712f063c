// The Debian package: cpack makes it from the install rules; its control
// fields name the libraries the game needs, its files hold the game, the
// menu entry, the icon and the software centre's metadata (all valid by
// Debian's own checkers), it has no scripts that could leave anything
// behind on removal, and the game unpacked from it runs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "core/JsonRead.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {
// A command of the packaging tools (cpack, dpkg-deb, the validators). Under
// the sanitizer suite a runtime is preloaded into every test: it must stay
// out of these, which are not ours and whose leaks it would report as
// failures. The packaged game itself runs with it (`game`).
int run(const std::string& command, std::string& output, bool game) {
    output.clear();
    const std::string line = (game ? command : "env -u LD_PRELOAD " + command) + " 2>&1";
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int shell(const std::string& command, std::string& output) { return run(command, output, false); }

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }
}  // namespace

TEST(PackageTest, TheDebianPackageDeclaresItsLibrariesHoldsTheGameAndItsMenuEntryAndRuns) {
    std::string output;
    for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps", "desktop-file-validate", "appstreamcli"})
        if (run(std::string("command -v ") + tool, output, true) != 0)
            GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";

    ScratchFolder scratch;
    const fs::path out = scratch.path() / "out", root = scratch.path() / "root", control = scratch.path() / "control";
    ASSERT_EQ(shell(std::string("'") + CPACK_EXE + "' -G DEB --config '" + BUILD_DIR + "/CPackConfig.cmake' -B " +
                        quoted(out),
                    output),
              0)
        << output;
    fs::path deb;
    for (const fs::directory_entry& e : fs::directory_iterator(out))
        if (std::regex_match(e.path().filename().string(), std::regex(R"(tunnelrush_[0-9.]+_[a-z0-9]+\.deb)")))
            deb = e.path();
    ASSERT_FALSE(deb.empty()) << "no tunnelrush_VERSION_ARCH.deb in " << out;

    // The control fields: shlibdeps found the linked libraries, and the GL
    // library SDL opens by itself is named too.
    ASSERT_EQ(shell("dpkg-deb -f " + quoted(deb) + " Package Section Depends", output), 0) << output;
    EXPECT_NE(output.find("Package: tunnelrush"), std::string::npos) << output;
    EXPECT_NE(output.find("Section: games"), std::string::npos) << output;
    for (const char* library : {"libsdl2-2.0-0", "libjsoncpp", "libfreetype6", "zlib1g", "libstdc++6", "libgl1"})
        EXPECT_NE(output.find(library), std::string::npos) << library << " missing from " << output;

    // The files, all under /usr.
    ASSERT_EQ(shell("dpkg-deb -c " + quoted(deb), output), 0) << output;
    for (const char* file :
         {"./usr/bin/tunnelrush", "./usr/share/applications/tunnelrush.desktop",
          "./usr/share/icons/hicolor/scalable/apps/tunnelrush.svg", "./usr/share/tunnelrush/Data/Engine/Config.json",
          "./usr/share/tunnelrush/Assets/Spritesheet.tga"})
        EXPECT_NE(output.find(file), std::string::npos) << file;
    EXPECT_FALSE(std::regex_search(output, std::regex(R"( \./(?!usr/)\S)"))) << output;

    // Nothing runs at install or removal: what dpkg unpacked is what it removes.
    ASSERT_EQ(shell("dpkg-deb -e " + quoted(deb) + " " + quoted(control), output), 0) << output;
    for (const char* script : {"preinst", "postinst", "prerm", "postrm"})
        EXPECT_FALSE(fs::exists(control / script)) << script;

    ASSERT_EQ(shell("dpkg-deb -x " + quoted(deb) + " " + quoted(root), output), 0) << output;
    EXPECT_EQ(shell("desktop-file-validate " + quoted(root / "usr/share/applications/tunnelrush.desktop"), output), 0)
        << output;
    fs::path metainfo;
    for (const fs::directory_entry& e : fs::directory_iterator(root / "usr/share/metainfo")) metainfo = e.path();
    ASSERT_FALSE(metainfo.empty());
    EXPECT_EQ(shell("appstreamcli validate --no-net " + quoted(metainfo), output), 0) << output;
    // Its screenshots are the README's.
    const std::string readme = readFileText(fs::path(SOURCE_DIR) / "README.md"), xml = readFileText(metainfo);
    int screenshots = 0;
    const std::regex image(R"(<image>[^<]*/(docs/screenshots/[^<]+\.png)</image>)");
    for (auto m = std::sregex_iterator(xml.begin(), xml.end(), image); m != std::sregex_iterator();
         ++m, ++screenshots) {
        EXPECT_TRUE(fs::exists(fs::path(SOURCE_DIR) / (*m)[1].str())) << (*m)[1];
        EXPECT_NE(readme.find((*m)[1].str()), std::string::npos) << (*m)[1] << " is not shown in the README";
    }
    EXPECT_GT(screenshots, 0);

    // The unpacked game runs from anywhere and writes nothing into its tree.
    const fs::path elsewhere = scratch.path() / "elsewhere";
    fs::create_directories(elsewhere);
    const int code =
        run("cd " + quoted(elsewhere) + " && SDL_AUDIODRIVER=dummy XDG_STATE_HOME=" + quoted(scratch.path() / "state") +
                " XDG_CONFIG_HOME=" + quoted(scratch.path() / "config") +
                " XDG_DATA_HOME=" + quoted(scratch.path() / "data") + " " + quoted(root / "usr/bin/tunnelrush") +
                " --frames 20 --fixed-dt 0.016 --stats stats.json",
            output, true);
    ASSERT_EQ(code, 0) << output;
    Json::Value stats;
    ASSERT_TRUE(json::parseText(readFileText(elsewhere / "stats.json"), stats)) << output;
    EXPECT_EQ(stats["frames"].asInt(), 20);
    EXPECT_GT(stats["textures"].asInt(), 1) << "the packaged pictures were found";
    EXPECT_FALSE(fs::exists(root / "usr/share/tunnelrush/Log/Error.txt"));
}
