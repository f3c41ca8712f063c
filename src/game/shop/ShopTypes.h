#pragma once
// The twelve kinds of shop the player can lease and build, by shop type id
// (the EconomyComponent's shopid_): the archetype a build makes, the looks
// of an open shop and of one opening, and the build menu's pictures. Plot
// rows also hold two kinds of plot that are not shops: the empty plot
// ("emptyshop") and the stairs between shop floors ("StairsOP").

#include <string_view>

class Entity;

struct ShopType {
    int id = 0;
    std::string_view archetype;         // also the lease panel's name for it
    std::string_view openAnimation;     // how an open shop looks
    std::string_view openingAnimation;  // played once when it is built
    std::string_view tile;              // its build-menu button
    std::string_view card;              // its card in the menu and the info panel
    int size = 1;                       // plot units
};

// Type ids run 1 .. kShopTypeCount; the combo and lease tables keep
// kTypeRows rows so that every id a file can name has its row.
inline constexpr int kShopTypeCount = 12;
inline constexpr int kTypeRows = 16;

// The type of `id`, or null outside 1 .. 12.
const ShopType* shopType(int id);
// The type whose shop archetype is `archetype`, or null.
const ShopType* shopTypeOfArchetype(std::string_view archetype);
// Whether `id` indexes the combo and lease tables (0 <= id < 16).
inline bool typeRowValid(int id) { return id >= 0 && id < kTypeRows; }

// A plot unit is drawn 9 x 7 world units; shops of 1, 2 and 3 units.
inline constexpr float kPlotWidth = 9.0f;
inline constexpr float kPlotHeight = 7.0f;
inline constexpr int kMaxShopSize = 3;

// The shutter a shop of `size` units pulls down when it is sold, and the
// one it shows while closed for maintenance; sizes outside 1 .. 3 take the
// nearest.
std::string_view shutterAnimation(int size);
std::string_view maintenanceAnimation(int size);

inline constexpr std::string_view kEmptyPlot = "emptyshop";
inline constexpr std::string_view kStairsPlot = "StairsOP";

// Plots are told apart by the archetype they were made from, never by the
// entity's name (which carries its id: "emptyshop17").
bool madeFrom(const Entity& entity, std::string_view archetype);
inline bool isEmptyPlot(const Entity& plot) { return madeFrom(plot, kEmptyPlot); }
inline bool isStairsPlot(const Entity& plot) { return madeFrom(plot, kStairsPlot); }
