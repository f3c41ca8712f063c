/*
 * Runs the game through a shell command inside a scratch folder, gathers its output from a pipe,
 * then reads back the stats file the command asked for. The constructor lays the folder out; the
 * helpers that change prices or window size rewrite JSON text in the copied Data/, so they must be
 * called before the run they are meant for.
 */
#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "core/JsonRead.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {
// Inside single quotes the shell expands nothing. A quote in the text closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
}  // namespace

GameFolder::GameFolder(const std::string& dataOverlay)
    : scratch_(ScratchFolder::BuiltData, ScratchFolder::StayOut), path_(scratch_.path().string()) {
    scratch_.makeFolder("Log");
    // The built Data/ is already in place, so the overlay's file wins where both have one.
    if (!dataOverlay.empty()) scratch_.copyIn(dataOverlay, "Data");
    fs::create_directory_symlink(std::string(GAME_DIR) + "/Assets", path_ + "/Assets");
}

void GameFolder::writeFile(const std::string& relative, const std::string& text) const {
    scratch_.write(relative, text);
}

std::string GameFolder::readFile(const std::string& relative) const { return readFileText(fs::path(path_) / relative); }

GameRun GameFolder::run(const std::vector<std::string>& flags, const std::string& input) const {
    GameRun result;
    result.folder = path_;
    const std::string statsPath = path_ + "/stats.json";
    // Otherwise a game that stops before writing its stats would seem to have left those of an
    // earlier run in this folder.
    fs::remove(statsPath);
    // The player's folders are the scratch folder's own: a test never reads
    // or writes the settings or saves of whoever runs the suite.
    const std::string user = path_ + "/user";
    // The audio driver stays outside the quotes so that the shell expands it: a value already in
    // the environment wins over dummy.
    std::string command = "cd " + quote(path_) +
                          " && SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} XDG_CONFIG_HOME=" + quote(user + "/config") +
                          " XDG_DATA_HOME=" + quote(user + "/data") + " XDG_STATE_HOME=" + quote(user + "/state") +
                          " " + quote(GAME_EXE);
    for (const std::string& f : flags) command += " " + quote(f);
    command += " --stats " + quote(statsPath);
    if (!input.empty()) {
        writeFile("input.txt", input);
        command += " --input " + quote(path_ + "/input.txt");
    }
    command += " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    // Drains the pipe to its end before pclose waits, as a child blocked on a full pipe would not
    // exit.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
    int status = pclose(pipe);
    // A death by signal becomes 128 plus its number, the shell's own convention: signal 11 gives
    // 139.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::string stats;
    if (files::readWhole(statsPath, stats)) json::parseText(stats, result.stats, json::ParseReport::Silent);
    return result;
}

void GameFolder::cheapShops() const {
    auto replaceAll = [](std::string& text, const std::string& pattern, const std::string& with) {
        text = std::regex_replace(text, std::regex(pattern), with);
    };
    std::string leases = readFile("Data/GlobalGC/Lease.json");
    for (auto [key, value] :
         {std::pair<const char*, const char*>{"Cost_7", "20"}, {"Duration_7", "1"}, {"Cost_5", "30"}, {"Cost_4", "40"}})
        replaceAll(leases, std::string("\"") + key + "\" *: *[0-9]+", std::string("\"") + key + "\": " + value);
    writeFile("Data/GlobalGC/Lease.json", leases);
    for (auto [shop, cost] : {std::pair<const char*, const char*>{"GymOP", "80"}, {"BarOP", "50"}}) {
        const std::string path = std::string("Data/Archetypes/") + shop + ".json";
        std::string text = readFile(path);
        // The class includes the dot so that a fraction is replaced whole; with digits alone,
        // 120.5 would turn into 80.5.
        replaceAll(text, "\"cost_\" *: *[0-9.]+", std::string("\"cost_\": ") + cost);
        writeFile(path, text);
    }
}

void GameFolder::smallWindow() const {
    std::string config = readFile("Data/Engine/Config.json");
    for (auto [key, value] :
         {std::pair<std::string, std::string>{"\"screenWidth_\"", "320"}, {"\"screenHeight_\"", "180"}}) {
        const std::size_t at = config.find(key);
        // A failed assertion returns from this function, so the file is not rewritten.
        ASSERT_NE(at, std::string::npos) << config;
        // The value runs from after the colon to the next comma or brace: "screenWidth_": 1280,
        // becomes "screenWidth_": 320,
        const std::size_t from = config.find(':', at) + 1, to = config.find_first_of(",}", from);
        config.replace(from, to - from, " " + value);
    }
    writeFile("Data/Engine/Config.json", config);
}
