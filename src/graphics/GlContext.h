#pragma once
#include <array>
#include <atomic>
#include <string>

namespace platform {
class NativeWindow;
}

// The game window's OpenGL context: the fetched entry points, the projection
// matrix and the 16:9 viewport.
class GlContext {
public:
    static constexpr float kAspect = 1.7777778f;
    static constexpr float kFieldOfView = 0.7853982f;  // vertical, radians

    // x and y as OpenGL counts them, y from the window's bottom; top is the
    // picture's first row counted from the window's top, as the mouse counts
    // (the two bars of an odd remainder differ by a pixel).
    struct Viewport {
        int x = 0, y = 0, width = 0, height = 0;
        int top = 0;
    };

    // Where an entry point's address comes from: the platform's lookup
    // unless another is given.
    using ProcLookup = void* (*)(const char* name);

    // Fetches the entry points in their fixed order; needs a current context.
    // False at the first name without an address, which is printed.
    bool loadExtensions(ProcLookup lookup = nullptr);
    // Creates the 3.3 core context on the window and sets the fixed state.
    // A context that fails on the way (not made current, an entry point
    // missing) is deleted again: the window is left without one, and nothing
    // draws with it.
    bool initialise(platform::NativeWindow& window, int width, int height, ProcLookup lookup = nullptr);
    void shutdown();

    // The largest 16:9 viewport centred in a client area of that size.
    static Viewport fitFor(int width, int height);
    void fitViewport(int width, int height);
    const Viewport& viewport() const { return viewport_; }

    // Left-handed perspective, depth to 0..1, row vectors (position x matrix).
    std::array<float, 16> projectionMatrix() const { return projection_; }
    void buildProjection();

    float fieldOfView() const { return fieldOfView_; }
    float fieldOfViewSecond() const { return fieldOfViewSecond_; }
    float aspect() const { return aspect_; }
    const std::string& adapterDescription() const { return adapter_; }
    platform::NativeWindow* window() const { return window_; }

private:
    float fieldOfView_ = kFieldOfView;
    float fieldOfViewSecond_ = kFieldOfView;
    float aspect_ = kAspect;
    std::array<float, 16> projection_{};
    std::string adapter_;
    Viewport viewport_;
    platform::NativeWindow* window_ = nullptr;
};

// Set as the very last step of shutdown: from then on, destructors that would
// release GPU objects skip it, because the context is gone.
extern std::atomic<bool> engineStopped;
