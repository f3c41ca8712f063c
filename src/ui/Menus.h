#pragma once
// The modal panels of the main menu and the pause screen: settings (the two
// volumes), credits, and the two confirmations (leave for the main menu,
// quit). A panel opens as a child of the menu button that opened it, in
// front of the menu, and switches the menu's buttons off until one of its
// own buttons closes it again. The open-panel table lets Escape and level
// changes close whatever is open.

#include <cstdint>
#include <map>
#include <string>

#include "ecs/Entity.h"

class Button;
class Level;

namespace ui {

struct OpenPanel {
    EntityHandle opener;  // the menu button the panel belongs to
    EntityHandle panel;
    std::string group;  // the opener's child group that holds the panel
};
// By the opener's id, in id order.
const std::map<int32_t, OpenPanel>& openPanels();

// Button actions.
void openSettings(Button& button);
void openCredits(Button& button);
void openConfirmPanel(Button& button);
void openQuitPanel(Button& button);
// The question before a new game takes the place of a saved one: "Yes"
// goes to `level`, "No" closes it.
void openReplaceSavePanel(Button& button, const std::string& level);
void closeSettings(Button& button);
void closeCredits(Button& button);
void confirmNo(Button& button);
void bgmSettings(Button& button);
void sfxSettings(Button& button);

// The pause screen: the level's sounds pause with it (or resume), the level
// stops updating and its "PScene" shows (or goes again). Nothing happens
// outside a level.
void pauseLevel();
void resumeLevel();

// The level change, while the level it leaves still exists: the pause ends
// with the level (what it paused plays on, unless the change stopped it),
// the camera comes home, and nothing of the interface keeps pointing into
// the level.
void leaveLevel(const Level& level);

// The settings panel's line about game controllers, while it is open and
// whenever it opens: how many are plugged in.
void showControllers(int connected);
std::string controllersLine(int connected);

// Every open panel closes and its menu works again (Escape).
void closeAllPanels();
// The table forgets every panel (a level change).
void forgetOpenPanels();
void forgetPanelsOf(const Level& level);

// One step of a volume: up (+1) or down (-1) by 0.1, clamped to 0..1; 0
// leaves it.
float stepVolume(float volume, int direction);
// The label of a volume ("7  /  10") and its horizontal offset.
std::string volumeLabel(float volume);
float volumeLabelOffset(float volume);

}  // namespace ui
