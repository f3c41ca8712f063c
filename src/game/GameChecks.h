#pragma once
// What must hold of a game in play at the end of every frame, however long
// it runs: each station's happiness within its bounds, no count below zero,
// and no list of a station record pointing at an entity that is gone. A long
// unattended run checks these so that a slow leak of state shows as one
// named line instead of a strange day much later.

#include <string>

namespace gamechecks {

// The first broken rule as one line naming it and its station ("Sce1:
// population -1"), or empty when everything holds.
std::string firstBroken();

}  // namespace gamechecks
