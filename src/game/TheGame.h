#pragma once
// One game on the line, from its level's start to its end. What a game holds
// outside the level's entities (the controller's purse, clock and history,
// the station table, the leases and the lease panel, the festival
// decorations, the event flags, the unlock cut scene, the day's stage) is
// made fresh by makeState() when a game starts (new, continued or the
// tutorial) and let go by dropState() when it ends. The hooks of the game
// level and of the tutorial are entered once, by enterGameLevelHooks(), in
// the order they run. Test worlds make and drop a game the same way.

class Level;

namespace thegame {
// What every game starts from, before its controller starts: no station
// records, no decorations, nothing leased, no lease panel.
void makeState();
// What a game that ended leaves behind goes: the handles into its level and
// the leases it chose.
void dropState();
// The hooks of the game level and of the tutorial's: start, frame, free and unload.
void enterGameLevelHooks();
}  // namespace thegame
