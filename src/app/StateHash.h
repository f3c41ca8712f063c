#pragma once
// A digest of the game's state, for checking that a replayed session runs
// exactly as it did: every level's scenes (name, active, visible) and every
// entity's components as the game writes them to JSON, then the state of
// the one random generator. Equal states give equal digests on any machine.

#include <cstdint>
#include <string>

uint64_t stateHash();
// Sixteen lower-case hex digits.
std::string hashText(uint64_t hash);
