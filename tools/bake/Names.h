#pragma once
#include <array>
#include <string_view>

namespace bake {

// The pictures the game shows as whole textures, stored bottom row first
// because their sprites mirror them upright. Every other picture belongs on
// the sheet: a whole texture outside this list would be shown upside down.
inline constexpr auto kBackgroundNames = std::to_array<std::string_view>(
    {"LevelBG", "CMSBG", "NDPBG", "StartScreen", "ExteriorBackground", "CutScene", "CutScene2", "CutScene3", "EndDayBG",
     "KestrelLogo", "Sc3BGClean", "NDPSC3", "HalvardLogo"});

// Every sound the game plays by name, without ".wav". "UIClick" and
// "TrainRunning" are the names our data gives the interface click and a
// train's running sound, which the game leaves to its data.
inline constexpr auto kSoundNames = std::to_array<std::string_view>(
    {"ZiruzoZovoMenuMusic", "ZiruzoZovoBGM",    "BGM_Afternoon",    "BGM_Night",      "BGM_NDP",
     "BGM_Festival",        "Crowd1",           "SFX_Construction", "Helicopter",     "Notification",
     "Parachute",           "SFX_TrainLeaving", "Announcment_1",    "Announcment_2",  "Announcment_5",
     "Announcment_6",       "Announcment_7",    "Announcment_9",    "Announcment_14", "Tutorial_1",
     "Tutorial_2",          "Tutorial_3",       "Tutorial_4",       "Tutorial_5",     "Tutorial_6",
     "Tutorial_7",          "Tutorial_7_1",     "Tutorial_8",       "Tutorial_9",     "Tutorial_9_1",
     "Tutorial_NEW_1",      "Tutorial_NEW_2",   "Tutorial_NEW_3",   "Tutorial_11",    "Tutorial_12",
     "Tutorial_13",         "Tutorial_14",      "Tutorial_15",      "Tutorial_16",    "Tutorial_18",
     "Tutorial_19",         "Tutorial_20",      "Tutorial_21",      "Tutorial_22",    "Tutorial_24",
     "Tutorial_25",         "Tutorial_26",      "Tutorial_27",      "Tutorial_28",    "UIClick",
     "TrainRunning",        "Unlock_Pinewell",  "Unlock_LegSide"});

template <size_t N>
bool isOneOf(const std::array<std::string_view, N>& names, std::string_view name) {
    for (auto n : names)
        if (n == name) return true;
    return false;
}

}  // namespace bake
