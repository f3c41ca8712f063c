// A picture from Assets/, as the loading worker reads it.
#include "fuzz/FuzzTarget.h"
#include "graphics/Texture.h"
#include "support/ScratchFolder.h"

FUZZ_TARGET(Tga) {
    ScratchFolder folder;
    folder.write("Assets/Fuzz.tga", fuzzBytes(data, size));
    TgaImage image = loadTga("Assets/Fuzz.tga");
    // Accepted: exactly the pixels its header claims, never more than the
    // file holds. Refused: nothing kept.
    if (image.ok) {
        if (image.width < 0 || image.height < 0) __builtin_trap();
        if (image.pixels.size() != std::size_t(image.width) * std::size_t(image.height) * 4u) __builtin_trap();
        if (image.pixels.size() + 18 > size) __builtin_trap();
    } else if (!image.pixels.empty()) {
        __builtin_trap();
    }
    return 0;
}
