#pragma once
// A hidden 1280 x 720 window with the game's real OpenGL context, in a
// scratch game folder of its own (Data/ copied from the built game), for
// tests that draw and read the pixels back.

#include <cstdint>
#include <string>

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
    const std::string& folder() const { return folder_; }

    platform::NativeWindow window;
    GlContext context;

    // The pixel at (x, y) of the back buffer, counted from the top left.
    Rgba pixel(int x, int y) const;
    void clear(float r = 0, float g = 0, float b = 0);

private:
    bool ok_ = false;
    std::string folder_;
    std::string previous_;
};

// A scratch folder with the built game's Data/, made the working folder for
// the test's lifetime.
class ScratchGameFolder {
public:
    explicit ScratchGameFolder(bool withData = true);
    ~ScratchGameFolder();
    const std::string& path() const { return path_; }
    void write(const std::string& relative, const std::string& bytes) const;

private:
    std::string path_, previous_;
};
