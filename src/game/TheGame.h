#pragma once
// One game on the line, from its level's start to its end. What a game holds
// outside the level's entities (the controller's purse, clock and history,
// the station table, the leases and the lease panel, the festival
// decorations, the event flags, the unlock cut scene, the day's stage) is
// made fresh by makeState() when a game starts (new, continued or the
// tutorial) and let go by dropState() when it ends. The hooks of the game
// level and of the tutorial are entered once, by enterGameLevelHooks(), in
// the order they run. Test worlds make and drop a game the same way.

#include "game/incidents/Festivals.h"
#include "game/station/StationRecord.h"
#include "game/station/WalkerAI.h"
#include "game/tutorial/TutorialState.h"

class Level;

namespace thegame {
// The parts of one game that live nowhere else: made whole by makeState(),
// gone with it by dropState(). The folders below reach them through their
// own accessors (stationTable(), festivals::decorations(), emoteLimits(),
// tutorial()). The controller and the leases keep what they read from the
// data files across games; makeState() gives them a new game's start.
struct Game {
    StationTable stations;
    festivals::Decorations decorations;
    EmoteLimitTable emoteLimits;
    TutorialState tutorial;

    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
};
// The game being played, or null between games.
const Game* current();

// What every game starts from, before its controller starts: no station
// records, no decorations, nothing leased, no lease panel.
void makeState();
// What a game that ended leaves behind goes: its game object, the handles
// into its level and the leases it chose.
void dropState();
// The hooks of the game level and of the tutorial's: start, frame, free and unload.
void enterGameLevelHooks();
}  // namespace thegame
