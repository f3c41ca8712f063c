#pragma once
// The tutorial level "LT": its hooks, entered with the game's (TheGame.h)
// (the music at load, the set-up, the
// intro, the clock, the camera's visit after the first train and the step
// gates each frame, the clean-up), and what its scene files register.

class Level;

namespace tutorialLevel {
void onLoad(Level& level);
void onInit(Level& level);
void onUpdate(Level& level);
void onUnload(Level& level);
// The intro's caption and picture, the guide made once, at `elapsed`
// seconds since the start (the intro's part of onUpdate).
void stepIntro(double now);
// The camera's visit to the shop after the first train (armed by the
// tutorial's "IncreaseTrainCap").
void stepFirstTrain(double now);
// The gates of steps 12 and 24.
void stepGates();
}  // namespace tutorialLevel

// The level-file records of "LT", entered once.
void enterTutorialTables();
