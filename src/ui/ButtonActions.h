#pragma once
// The button-action table: every action a "buttontype_" can name, entered
// at start-up by the parts of the game that own the actions. Actions are plain functions of the clicked button;
// they read its data string and reach the rest of the interface through its
// entity, its parent and its scene. Where the data lacks what an action
// needs, the action says so on one line and does nothing.

#include <map>
#include <string>

#include "core/NameTable.h"
#include "ui/Button.h"

class Entity;

// The whole table, by name.
NameTable<ButtonAction>& buttonActionTable();
// The tutorial's level changes wait for its overlay to go black: the game
// sets this to hand the button to the overlay (false when there is none).
using LevelChangeOverlay = bool (*)(Button&);
LevelChangeOverlay& levelChangeOverlay();
// The entry of `name`, or null.
const ButtonAction* findButtonAction(const std::string& name);
// How often each action ran on a click in this run, by "buttontype_".
std::map<std::string, int>& buttonActionsRun();

namespace actions {
// Actions of general use (the menu, splash and tree actions live beside the
// parts they drive).
void changeLevel(Button& button);
void resume(Button& button);
void gameSpeed1(Button& button);
void gameSpeed2(Button& button);
void gameSpeed4(Button& button);
void zoomIn(Button& button);
void nothing(Button& button);
void changeSpriteInfo(Button& button);
void closeStationInfo(Button& button);

// The parent entity of `e` when it has a live one; null otherwise.
Entity* parentOf(Entity& e);
// One line naming the action and the button, for data that lacks what the
// action needs.
void report(const char* action, Button& button, const std::string& what);
}  // namespace actions
