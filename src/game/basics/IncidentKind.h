#pragma once
// The kinds of incident, by the numbers the data, the saves and the news use
// for them. The random timer draws one of the first seven; the next four
// are bought from the events menu; the last is the news's own status line,
// which is no incident at all. A kind travels as its number wherever it is
// stored (a save, the news queue, a button's data): these are that numbering,
// written once.

#include <cstddef>

enum class Incident : int {
    TrainBreakdown = 0,
    Maintenance = 1,
    Fire = 2,
    PowerTrip = 3,
    ChiefExecutive = 4,
    CapacityUpgrade = 5,
    Grant = 6,
    // Bought from the events menu.
    PasarMalam = 7,
    Superstar = 8,
    PanicButton = 9,
    Getai = 10,
    // A status line in the news.
    Status = 11,
};

namespace incidentkinds {
constexpr int kRandom = 7;       // TrainBreakdown .. Grant
constexpr int kBought = 4;       // PasarMalam .. Getai
constexpr int kWithEffect = 11;  // every kind but the status line

constexpr bool isRandom(int kind) { return kind >= 0 && kind < kRandom; }
constexpr bool isBought(int kind) {
    return kind >= int(Incident::PasarMalam) && kind < int(Incident::PasarMalam) + kBought;
}
// A bought kind's place among the bought events (0 .. 3).
constexpr std::size_t boughtIndex(Incident kind) { return std::size_t(int(kind) - int(Incident::PasarMalam)); }
constexpr std::size_t boughtIndex(int kind) { return boughtIndex(Incident(kind)); }
}  // namespace incidentkinds
