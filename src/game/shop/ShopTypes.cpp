/*
 * Answers lookups from fixed tables: a shop type by id or by archetype name, and a shutter or
 * maintenance animation by shop size. The returned pointers and views refer to static data, so
 * they stay valid for the whole run.
 */
#include "game/shop/ShopTypes.h"

#include <algorithm>
#include <array>

#include "ecs/Entity.h"
#include "ecs/EntityInfo.h"

namespace {
// Rows must stand in the order of their ids without gaps, because shopType finds a row by position
// and doesn't compare the id.
constexpr std::array<ShopType, kShopTypeCount> kTypes{{
    {1, "FastFoodOP", "FastFoodOP", "FastFoodOpening", "PTFF", "CMSFastFood", 1},
    {2, "CafeOP", "CafeOP", "CafeOpening", "PTCafe", "CMSCafe", 1},
    // The food court opens into its open look: both are the one animation.
    {3, "FCOpening", "FCOpening", "FCOpening", "PTFC", "CMSFC", 3},
    {4, "GymOP", "GymOP", "GymOpening", "PTGym", "CMSGym", 3},
    {5, "BarOP", "BarOP", "DartBarOpening", "PTDB", "CMSDartBar", 2},
    {6, "CineOP", "CineOP", "CineAnim", "PTCinema", "CMSCinema", 3},
    {7, "VendingMachineOP", "VendingMachineOP", "VMOpening", "PTVM", "CMSVM", 1},
    {8, "ICSOP", "ICSOP", "ICSOpening", "PTICS", "CMSICS", 1},
    {9, "PharmacyOP", "PharmacyOP", "PharmacyOpening", "PTPharmacy", "CMSPharmacy", 1},
    {10, "BSOP", "BSOP", "BSOpening", "PTBook", "CMSBookStore", 2},
    {11, "CSOP", "CSOP", "CSAnimated", "PTCS", "CMSConvStore", 2},
    {12, "SaloonOP", "SaloonOP", "SaloonOpening", "PTSaloon", "CMSSaloon", 2},
}};
}  // namespace

const ShopType* shopType(int id) {
    if (id < 1 || id > kShopTypeCount) return nullptr;
    // Id 5 takes index 4, the "BarOP" row.
    return &kTypes[std::size_t(id - 1)];
}

const ShopType* shopTypeOfArchetype(std::string_view archetype) {
    for (const ShopType& t : kTypes)
        if (t.archetype == archetype) return &t;
    return nullptr;
}

std::string_view shutterAnimation(int size) {
    static constexpr std::array<std::string_view, 3> names{"1x1Shutter", "2x1Shutter", "3x1Shutter"};
    // Clamping keeps the index within 0 .. 2: size 0 gives "1x1Shutter" and size 5 gives
    // "3x1Shutter".
    return names[std::size_t(std::clamp(size, 1, 3) - 1)];
}

std::string_view maintenanceAnimation(int size) {
    static constexpr std::array<std::string_view, 3> names{"Maintenance1x1", "Maintenance2x1", "Maintenance3x1"};
    return names[std::size_t(std::clamp(size, 1, 3) - 1)];
}

bool madeFrom(const Entity& entity, std::string_view archetype) {
    // The cast is there only to call info(); the name is read and nothing is changed.
    return const_cast<Entity&>(entity).info().archetypeName == archetype;
}
