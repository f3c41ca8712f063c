#pragma once
// The station's build menu and its shop information panel. Each station
// scene keeps what is open there in its record (StationRecord: the button
// that opened the build menu, the menu, the information panel): opening one
// replaces or closes the one before, so a scene has at most one of each.
//
// The menus are archetypes made where their button's display child stands:
// "1x1ShopPanel" (the first page of build buttons; its tabs change to the
// other pages) and "InfoGeneral" (the shop information, whose tabs change to
// the other information pages).

#include <functional>
#include <string>

class Button;
class Entity;
struct StationRecord;

// What the tutorial hears of the menus (its steps come with the tutorial):
// `action` ran for `button`. Unset: nothing.
struct MenuTutorialHooks {
    std::function<void(const char* action, Button& button)> step;
};
MenuTutorialHooks& menuTutorialHooks();

// The open-item record of the button's station scene.
StationRecord& openItemsOf(Entity& button);
// Makes `archetype` in the scene of `near` at `x`, `y` (z kept from the
// archetype), initialised. Null, with one line naming `action`, when there
// is no such archetype.
Entity* openAt(const char* action, const std::string& archetype, Entity& near, float x, float y);

namespace shopactions {
// "DisplayMenu": shows or hides the menu tree the button carries.
void displayMenu(Button& button);
// "DisplayNewMenu": opens the first build page at the button's display
// child, or closes the open one.
void displayNewMenu(Button& button);
// "NewChangePanel": the open build page is replaced by the page the data
// names, at the same place.
void newChangePanel(Button& button);
// "ChangeShopPanel": the page the button sits on comes in front of its
// sibling pages.
void changeShopPanel(Button& button);
// "InfoBut": opens the shop information at the button's display child, or
// closes it.
void infoBut(Button& button);
// "ChangeInfoPanel": the information panel becomes the page the data names.
void changeInfoPanel(Button& button);
}  // namespace shopactions
