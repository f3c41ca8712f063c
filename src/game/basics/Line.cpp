/*
 * Keeps the line's stations in one constant table and answers questions about them by scanning it
 * in order. The pointers handed out lead into that table, so callers never free them, but must
 * expect null when nothing matches.
 */
#include "game/basics/Line.h"

namespace {
// Eastmere is open from the first day; Pinewell opens after the third day,
// LegSide after the seventh.
// clang-format off
const Line kLine = {{
    {"Sce1", "Eastmere", 0, {0.16f, 0.47f, 0.85f, 1.0f}, "EastmereSignboard", nullptr, nullptr, nullptr, nullptr,
     "Announcment_5"},
    {"Sce2", "Pinewell", 3, {0.25f, 0.62f, 0.3f, 1.0f}, "PinewellSignboard", "PinewellStation", "CutScene2",
     "Unlock_Pinewell", "Pinewell opens tomorrow, on the green line!`Its plots are empty: lease a shop or two for it.",
     "Announcment_6"},
    {"Sce3", "LegSide", 7, {0.93f, 0.55f, 0.15f, 1.0f}, "LegSideSignboard", "LegSideStation", "CutScene3",
     "Unlock_LegSide", "LegSide opens tomorrow, up on the orange line!`Three stations now: keep every one of them happy.",
     "Announcment_7"},
}};
// clang-format on
}  // namespace

const Line& theLine() { return kLine; }

const LineStation* lineStation(const std::string& scene) {
    for (const LineStation& s : kLine)
        if (scene == s.scene) return &s;
    return nullptr;
}

bool isStationScene(const std::string& scene) { return lineStation(scene) != nullptr; }

// The first station and an unknown scene both give 0; isStationScene tells them apart.
int openingDay(const std::string& scene) {
    const LineStation* s = lineStation(scene);
    return s ? s->openingDay : 0;
}

// The match is exact: 3 gives Pinewell, 4 gives null. The test above 0 keeps Eastmere from
// matching when no day has been played.
const LineStation* stationOpeningAfter(int daysPlayed) {
    for (const LineStation& s : kLine)
        if (s.openingDay > 0 && s.openingDay == daysPlayed) return &s;
    return nullptr;
}
