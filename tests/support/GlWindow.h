#pragma once
// A hidden 1280 x 720 window with the game's real OpenGL context, for tests
// that draw and read the pixels back (in a ScratchFolder with the built
// game's Data/ when they load the game's shaders or pictures).

#include <cstdint>

#include "graphics/GlContext.h"
#include "platform/Platform.h"

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

class GlWindow {
public:
    static constexpr int kWidth = 1280, kHeight = 720;

    GlWindow();
    ~GlWindow();
    bool ok() const { return ok_; }

    platform::NativeWindow window;
    GlContext context;

    // The pixel at (x, y) of the back buffer, counted from the top left.
    Rgba pixel(int x, int y) const;
    void clear(float r = 0, float g = 0, float b = 0);

private:
    bool ok_ = false;
};
