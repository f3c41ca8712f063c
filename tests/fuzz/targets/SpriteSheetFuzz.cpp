// The sprite-sheet description, read when the sheet's picture is uploaded.
#include <cmath>

#include "fuzz/FuzzTarget.h"
#include "graphics/SpriteSheet.h"
#include "support/ScratchFolder.h"

FUZZ_TARGET(SpriteSheet) {
    ScratchFolder folder;
    folder.write("Assets/Spritesheet.json", fuzzBytes(data, size));
    SpriteSheetRegistry& registry = SpriteSheetRegistry::instance();
    registry.clear();
    registry.loadSheet(7, "Assets/Spritesheet.json");
    // Every animation knows exactly the frames it holds, each with finite corners.
    for (const auto& [name, animation] : registry.animations()) {
        if (animation.frameCount != int32_t(animation.frames.size()) || animation.texture != 7) __builtin_trap();
        for (const AnimationFrame& f : animation.frames)
            for (const TexCorner& c : f.corners)
                if (!std::isfinite(c.u) || !std::isfinite(c.v)) __builtin_trap();
    }
    registry.clear();
    return 0;
}
