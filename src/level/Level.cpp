#include "level/Level.h"

#include <iostream>
#include <map>

namespace {
LevelHooks registered() {
    LevelHooks h;
    h.hasLoad = h.hasInit = h.hasUpdate = h.hasPostUpdate = h.hasFree = h.hasUnload = true;
    auto nothing = [](Level&) {};
    h.onLoad = h.onInit = h.onUpdate = h.onPostUpdate = h.onFree = h.onUnload = nothing;
    return h;
}

std::map<std::string, LevelHooks>& hookTable() {
    static std::map<std::string, LevelHooks> table = {
        {"LSplashScr", registered()}, {"LM", registered()}, {"LM2", registered()},
        {"LT", registered()},         {"L1", registered()},
    };
    return table;
}
}  // namespace

LevelHooks* findLevelHooks(const std::string& levelName) {
    auto it = hookTable().find(levelName);
    return it == hookTable().end() ? nullptr : &it->second;
}

Level::Level(std::string name) : name_(std::move(name)) {
    if (LevelHooks* h = findLevelHooks(name_)) hooks_ = *h;
}

void Level::load() {
    if (hooks_.hasLoad) hooks_.onLoad(*this);
}

void Level::init() {
    if (hooks_.hasInit) hooks_.onInit(*this);
}

void Level::update() {
    if (paused_) return;
    if (hooks_.hasUpdate) hooks_.onUpdate(*this);
}

void Level::postUpdate() {
    if (hooks_.hasPostUpdate) hooks_.onPostUpdate(*this);
}

void Level::free() {
    if (hooks_.hasFree) hooks_.onFree(*this);
}

void Level::unload() {
    if (hooks_.hasUnload) hooks_.onUnload(*this);
}

Scene& Level::addScene(const std::string& name) { return scenes_.emplace_back(name); }

Scene* Level::findScene(const std::string& name) {
    for (Scene& s : scenes_)
        if (s.name == name) return &s;
    std::cout << "Scene not found" << std::endl;
    return nullptr;
}

bool Level::hasScene(const std::string& name) const {
    for (const Scene& s : scenes_)
        if (s.name == name) return true;
    return false;
}
