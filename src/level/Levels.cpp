#include "level/Levels.h"

#include "core/PageHeaderList.h"
#include "level/Level.h"
#include "level/LevelNames.h"

Levels& Levels::instance() {
    static Levels levels;
    return levels;
}

void Levels::create(const std::string& firstLevel) {
    defaultLevel = poolNew<Level>("Level_Default");
    currentLevel = poolNew<Level>(firstLevel);
    defaultLevel->addScene("Scene_Default");
    defaultLevel->addScene("Fac_Default");
}

void Levels::start() {
    levelState = poolNew<LevelState>();
    levelState->state = LevelState::Running;
    levelState->current = currentLevel;
    noteLevel(currentLevel);
    currentLevel->load();
    currentLevel->init();
    defaultLevel->init();
}

void Levels::takeUpChange(const std::function<void(Level&)>& leaving) {
    if (!levelState || !levelState->changePending) return;
    Level* previous = levelState->current;
    if (leaving) leaving(*previous);
    previous->free();
    previous->unload();
    levelState->current = levelState->next;
    levelState->next = nullptr;
    // A level that never loaded a scene never became the current level, so
    // no scene load will destroy it: it goes here.
    if (previous != currentLevel && previous != pendingLevel && previous != levelState->current) poolDelete(previous);
    levelState->current->load();
    levelState->current->init();
    noteLevel(levelState->current);
    levelState->changePending = false;
    levelState->state = LevelState::Running;
}

void Levels::destroy() {
    // The current one, a requested one not yet taken up, one the main loop
    // runs without scenes of its own, and last the default level.
    Level* running = levelState ? levelState->current : nullptr;
    if (pendingLevel && pendingLevel != currentLevel) poolDelete(pendingLevel);
    if (running && running != currentLevel && running != pendingLevel) poolDelete(running);
    pendingLevel = nullptr;
    if (levelState) levelState->current = levelState->next = nullptr;
    poolDelete(currentLevel);
    currentLevel = nullptr;
    poolDelete(defaultLevel);
    defaultLevel = nullptr;
}

void Levels::changeLevel(const std::string& name) {
    // The replaced request's level object goes, unless the main loop already
    // runs it.
    if (pendingLevel && pendingLevel != currentLevel && (!levelState || pendingLevel != levelState->current))
        poolDelete(pendingLevel);
    pendingLevel = poolNew<Level>(name);
    levelState->next = pendingLevel;
    levelState->changePending = true;
}

void Levels::setPaused(bool paused) {
    if (!currentLevel) return;
    currentLevel->setPaused(paused);
    if (Scene* pause = currentLevel->sceneNamed(levelnames::kPauseScene)) pause->active = paused;
}

void Levels::noteLevel(const Level* level) {
    if (level && (levelsSeen.empty() || levelsSeen.back() != level->name())) levelsSeen.push_back(level->name());
}
