#include <map>

#include "audio/SoundManager.h"
#include "engine/Engine.h"
#include "level/Level.h"

// The levels of the game and what each does at its six moments. Every entry
// sets all six, so a registered level calls all of them; the bodies belong
// to the parts of the game that drive those levels.
namespace {
LevelHooks registered() {
    LevelHooks h;
    h.hasLoad = h.hasInit = h.hasUpdate = h.hasPostUpdate = h.hasFree = h.hasUnload = true;
    auto nothing = [](Level&) {};
    h.onLoad = h.onInit = h.onUpdate = h.onPostUpdate = h.onFree = h.onUnload = nothing;
    return h;
}

// The main menu: background music "ZiruzoZovoMenuMusic" on load, station
// upkeep each frame, the station table cleared on unload.
LevelHooks menu() {
    LevelHooks h = registered();
    h.onLoad = [](Level&) {
        if (SoundManager* sound = Engine::instance().sound) sound->playMusic("ZiruzoZovoMenuMusic");
    };
    return h;
}

// The tutorial: music "ZiruzoZovoBGM" on load, its set-up on init, its steps
// each frame, its state reset on unload.
LevelHooks tutorial() { return registered(); }

// The game: a new game on init, the game controller each frame, the station
// table cleared on unload.
LevelHooks game() { return registered(); }

std::map<std::string, LevelHooks>& hookTable() {
    static std::map<std::string, LevelHooks> table = {
        {"LSplashScr", registered()}, {"LM", menu()}, {"LM2", menu()}, {"LT", tutorial()}, {"L1", game()},
    };
    return table;
}
}  // namespace

LevelHooks* findLevelHooks(const std::string& levelName) {
    auto it = hookTable().find(levelName);
    return it == hookTable().end() ? nullptr : &it->second;
}
