#pragma once
// Every component type of the game, in type-id order. A type's id is its
// bit in every entity's presence mask, so this order is fixed for good: a type
// that is built later already has its row here, and joins the name registry
// with one line in the wiring file of the layer that defines it (for example
// ui/UiTables.cpp). Nothing else depends on the particular numbers.
//
// After the game's rows come a few spare slots that the game never uses:
// tests and benchmarks put their own fixture component types there (a type
// takes one by declaring `static constexpr int kFixtureSlot = 0..3`).

#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 39> kComponentTypeNames = {
    "ScriptComponent",        // 0
    "ChildComponent",         // 1
    "Transform",              // 2
    "EntityInfo",             // 3
    "BoxCollider",            // 4
    "VehicleBehaviour",       // 5
    "FontComponent",          // 6
    "StationBehaviour",       // 7
    "WalkerAI",               // 8
    "EconomyComponent",       // 9
    "ParentComponent",        // 10
    "Sprite",                 // 11
    "SoundComponent",         // 12
    "RelativeTransform",      // 13
    "MouseBehaviour",         // 14
    "DisplayComponent",       // 15
    "ShopInfo",               // 16
    "ShutterBehaviour",       // 17
    "StairsBehaviour",        // 18
    "Button",                 // 19
    "BlockBehaviour",         // 20
    "Canvas",                 // 21
    "FadeOutBehaviour",       // 22
    "ButtonFeedback",         // 23
    "SmokeBehaviour",         // 24
    "EventTimerBehaviour",    // 25
    "WinScreenBehaviour",     // 26
    "CircleCanvas",           // 27
    "TrainBehaviour",         // 28
    "Panel",                  // 29
    "CloudBehaviour",         // 30
    "CreateComponent",        // 31
    "DestroyByTime",          // 32
    "HappinessBarBehaviour",  // 33
    "LampPostBehaviour",      // 34
    "MoneyUIBehaviour",       // 35
    "PopulationUIBehaviour",  // 36
    "SOutStationBehaviour",   // 37
    "UIBarBehaviour",         // 38
};

inline constexpr int kGameComponentTypeCount = int(kComponentTypeNames.size());
inline constexpr int kFixtureSlotCount = 4;
// How many type ids there are (bits of an entity's presence mask).
inline constexpr int kComponentSlotCount = kGameComponentTypeCount + kFixtureSlotCount;

constexpr int componentTypeIdOf(std::string_view name) {
    for (int i = 0; i < kGameComponentTypeCount; ++i)
        if (kComponentTypeNames[std::size_t(i)] == name) return i;
    return -1;
}

template <class T>
concept FixtureComponent = requires {
    T::kFixtureSlot;
};

// The type id of component type T, fixed at compile time from T::kName.
template <class T>
constexpr int componentTypeId() {
    if constexpr (FixtureComponent<T>) {
        static_assert(T::kFixtureSlot >= 0 && T::kFixtureSlot < kFixtureSlotCount, "fixture slot out of range");
        return kGameComponentTypeCount + T::kFixtureSlot;
    } else {
        constexpr int id = componentTypeIdOf(T::kName);
        static_assert(id >= 0, "component type is missing from kComponentTypeNames");
        return id;
    }
}
