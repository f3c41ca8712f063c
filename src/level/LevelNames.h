#pragma once
// The names of the levels and scenes the code looks for, spelled once. Each
// must match the "levelname" or "scenename" of a level file (and the file's
// own name, Data/Level/<level>_<scene>.json); renaming one here without the
// files makes the game look for a level or scene that is not there. The
// station scenes of the line are in the game's line table, not here.

namespace levelnames {

// Levels.
inline constexpr const char* kSplash = "LSplashScr";  // the logos before the menu
inline constexpr const char* kMenu = "LM";            // the main menu
inline constexpr const char* kMenuAgain = "LM2";      // the menu reached from the game by "yes"
inline constexpr const char* kTutorial = "LT";        // the tutorial
inline constexpr const char* kGame = "L1";            // the game on the line

// Scenes.
inline constexpr const char* kInterfaceScene = "UIScene";  // drawn through the home camera, always on
inline constexpr const char* kPauseScene = "PScene";       // the pause menu
inline constexpr const char* kMenuScene = "Menu";          // its presence makes Escape quit
inline constexpr const char* kOutsideScene = "SOut";       // the outside view with the station choice
inline constexpr const char* kTutorialStation = "Tut1";    // the tutorial's one station
inline constexpr const char* kCutScene = "CutScene";       // the tutorial's opening caption

}  // namespace levelnames
