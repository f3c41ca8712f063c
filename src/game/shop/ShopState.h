#pragma once
// A shop standing on its plots as the save, the --stats summary and the
// state digest write it: one list of its fields, each marked with the views
// that hold it (core/Reports.h). The save leaves out what a continued game
// gets again from the shop's archetype or its passengers (users, capacity);
// the reports leave out the scene (their entry for the station names it).

#include <string>
#include <vector>

#include "core/FieldList.h"
#include "core/Reports.h"
#include "game/shop/ShopTypes.h"

class Entity;
class Scene;

struct ShopState {
    std::string scene, archetype;
    int row = -1, slot = -1;  // its row's place among the scene's rows, its first plot; -1 off a row
    int size = 1, type = 0;
    bool closed = false, leased = false;
    int combos = 0, takings = 0;
    int users = 0, capacity = 0;  // passengers inside or on their way, and how many fit
    static constexpr auto kFields = fieldList(
        field("scene", &ShopState::scene, kSaved), fieldIn("row", &ShopState::row, 0, 63, kSaved | kInReports),
        fieldIn("slot", &ShopState::slot, 0, 63, kSaved | kInReports),
        fieldIn("size", &ShopState::size, 1, kMaxShopSize, kSaved | kInStats),
        field("archetype", &ShopState::archetype, kSaved | kInStats),
        field("type", &ShopState::type, kSavedWriteOnly | kInReports),
        field("closed", &ShopState::closed, kSaved | kInReports),
        field("leased", &ShopState::leased, kSaved | kInReports),
        fieldIn("combos", &ShopState::combos, 0, 255, kSaved | kInReports),
        fieldIn("takings", &ShopState::takings, 0, INT32_MAX, kSaved | kInReports),
        field("users", &ShopState::users, kInReports), field("capacity", &ShopState::capacity, kInStats));
};

// The plot rows of a scene, in the order its file lists them: a shop's row
// is its place in this list.
std::vector<Entity*> shopRows(Scene& scene);

// What `shop` (an entity with an EconomyComponent) is now; row and slot -1
// while it stands on no row.
ShopState shopState(Entity& shop);
