#pragma once
// Runs the real game executable for functional tests, each in a scratch game
// folder of its own (a ScratchFolder the test process stays out of): Data/
// copied (the game rewrites some of it at exit), Assets/ linked to the built
// assets, an empty Log/.

#include <json/json.h>

#include <sstream>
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
    // The window at 320 x 180: a thousand frames of software drawing at full
    // size take minutes.
    void smallWindow() const;
    // Prices a first day's takings can pay, so that the first days build
    // shops: the vending machine's lease costs 20 and runs one day (the
    // second day's panel offers it again), the gym's and the dart bar's
    // leases 40 and 30, the gym 80 and the dart bar 50 to build.
    void cheapShops() const;

private:
    ScratchFolder scratch_;
    std::string path_;
};

// Lines of an --input script: the pointer to (x, y) at `frame`; and a click
// there, the left button pressed one frame later and let go the frame after.
inline std::string move(int frame, float x, float y) {
    std::ostringstream out;
    out << frame << " move " << x << " " << y << "\n";
    return out.str();
}
inline std::string click(int frame, float x, float y) {
    std::ostringstream out;
    out << frame << " move " << x << " " << y << "\n" << frame + 1 << " ldown\n" << frame + 2 << " lup\n";
    return out.str();
}
// A click on what is on view, named instead of placed: the first enabled
// button with that action (and data, when given), the first thing made from
// that archetype, or a build tile by the shop it builds; it lands on the
// frames click() uses, and a run whose target is not on view fails with the
// line that named it.
inline std::string clickAction(int frame, const std::string& action, const std::string& data = "") {
    std::ostringstream out;
    out << frame << " click action " << action << (data.empty() ? "" : " " + data) << "\n";
    return out.str();
}
inline std::string clickArchetype(int frame, const std::string& archetype) {
    std::ostringstream out;
    out << frame << " click archetype " << archetype << "\n";
    return out.str();
}
// The build menu's tile that builds the shop archetype `shop`.
inline std::string clickTile(int frame, const std::string& shop) {
    std::ostringstream out;
    out << frame << " click tile " << shop << "\n";
    return out.str();
}
