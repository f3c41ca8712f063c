#pragma once
// The levels of the run and the changes between them: the default level
// "Level_Default" (its scene "Fac_Default" holds the archetype prototypes),
// the current level, a requested level not yet taken up, and the level
// state the main loop reads. A change asked for during a frame happens at
// the top of the next one; the level left behind lives until the first
// scene of the next level loads (Scene::load).

#include <functional>
#include <string>
#include <vector>

class Level;
struct LevelState;

class Levels {
public:
    static Levels& instance();

    // The default level and the first level, named `firstLevel`.
    void create(const std::string& firstLevel);
    // The level state, with the first level loaded and initialised, then the
    // default level initialised.
    void start();
    // Takes up a pending change: `leaving` is told first, while the level
    // it is given still exists, then that level is freed and unloaded and
    // the next one loaded and initialised.
    void takeUpChange(const std::function<void(Level&)>& leaving);
    // Every level object that is still around goes, each once; the default
    // level with the prototypes last.
    void destroy();

    // Asks for `name` at the top of the next frame; a second request before
    // then replaces the first.
    void changeLevel(const std::string& name);
    // The level's half of pausing: the level stops updating and its pause
    // scene "PScene", when it has one, becomes active (or inactive again).
    void setPaused(bool paused);

    Level* currentLevel = nullptr;
    Level* defaultLevel = nullptr;
    Level* pendingLevel = nullptr;
    LevelState* levelState = nullptr;
    // The names of the levels the run went through, in order.
    std::vector<std::string> levelsSeen;

private:
    Levels() = default;
    void noteLevel(const Level* level);
};
