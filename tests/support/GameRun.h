#pragma once
// Runs the real game executable for functional tests, each in a scratch game
// folder of its own (a ScratchFolder the test process stays out of): Data/
// copied (the game rewrites some of it at exit), Assets/ linked to the built
// assets, an empty Log/.

#include <json/json.h>

#include <string>
#include <vector>

#include "support/ScratchFolder.h"

struct GameRun {
    int exitCode = -1;
    std::string output;  // standard output and error, interleaved
    Json::Value stats;   // the --stats document, null when none was written
    std::string folder;  // the scratch game folder (gone with its GameFolder)
};

class GameFolder {
public:
    // `dataOverlay`, when given, is copied over Data/ (a fixture folder with
    // its own levels or archetypes).
    explicit GameFolder(const std::string& dataOverlay = "");

    const std::string& path() const { return path_; }
    void writeFile(const std::string& relative, const std::string& text) const;
    std::string readFile(const std::string& relative) const;

    // Runs the game with the given flags under the test's display, with the
    // player's configuration, data and state folders under user/; a
    // --stats file is added and read back. `input` becomes an --input script
    // when not empty.
    GameRun run(const std::vector<std::string>& flags, const std::string& input = "") const;

private:
    ScratchFolder scratch_;
    std::string path_;
};
