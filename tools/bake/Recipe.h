#pragma once
#include <string>

#include "bake/Wav.h"

namespace bake {

// Renders an effect recipe (sound/effects/*.sfx; the format is described in
// sound/README.md): a length, a loudness, and layers of tones and noise.
// False with "file:line: what is wrong" for any fault.
bool renderRecipe(const std::string& text, const std::string& fileName, int rate, Sound& out, bool& loops,
                  std::string& error);

}  // namespace bake
