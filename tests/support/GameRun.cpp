#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
}  // namespace

GameFolder::GameFolder(const std::string& dataOverlay) {
    static std::atomic<int> counter{0};
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "run";
    for (char& c : name)
        if (c == '/') c = '_';
    path_ = (fs::temp_directory_path() /
             ("tunnelrush-game-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + name))
                .string();
    fs::remove_all(path_);
    fs::create_directories(path_ + "/Log");
    fs::copy(std::string(GAME_DIR) + "/Data", path_ + "/Data", fs::copy_options::recursive);
    if (!dataOverlay.empty())
        fs::copy(dataOverlay, path_ + "/Data",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directory_symlink(std::string(GAME_DIR) + "/Assets", path_ + "/Assets");
}

GameFolder::~GameFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void GameFolder::writeFile(const std::string& relative, const std::string& text) const {
    fs::path p = fs::path(path_) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string GameFolder::readFile(const std::string& relative) const {
    std::ifstream in(fs::path(path_) / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

GameRun GameFolder::run(const std::vector<std::string>& flags, const std::string& input) const {
    GameRun result;
    result.folder = path_;
    const std::string statsPath = path_ + "/stats.json";
    fs::remove(statsPath);
    std::string command = "cd " + quote(path_) + " && SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} " + quote(GAME_EXE);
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
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream statsFile(statsPath, std::ios::binary);
    if (statsFile) {
        Json::CharReaderBuilder builder;
        std::string errors;
        Json::parseFromStream(builder, statsFile, &result.stats, &errors);
    }
    return result;
}
