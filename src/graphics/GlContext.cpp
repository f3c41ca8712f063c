#include "graphics/GlContext.h"

#include <cmath>
#include <cstring>

#include "core/Console.h"
#include "graphics/GlFunctions.h"
#include "platform/Platform.h"

std::atomic<bool> engineStopped{false};

namespace gl {
#define TUNNELRUSH_DEFINE_GL(type, name) type name = nullptr;
TUNNELRUSH_GL_FUNCTIONS(TUNNELRUSH_DEFINE_GL)
#undef TUNNELRUSH_DEFINE_GL
}  // namespace gl

bool GlContext::loadExtensions(ProcLookup lookup) {
    if (!lookup) lookup = platform::glProcAddress;
#define TUNNELRUSH_FETCH_GL(type, name)                      \
    gl::name = reinterpret_cast<type>(lookup(#name));        \
    if (!gl::name) {                                         \
        console::line("OpenGL entry point missing: " #name); \
        return false;                                        \
    }
    TUNNELRUSH_GL_FUNCTIONS(TUNNELRUSH_FETCH_GL)
#undef TUNNELRUSH_FETCH_GL
    return true;
}

bool GlContext::initialise(platform::NativeWindow& window, int width, int height, ProcLookup lookup) {
    if (!window.valid()) return false;
    if (!window.createCoreContext()) return false;
    // The entry points of the bootstrap context are valid for this one on
    // GLX and EGL, but fetching again costs nothing and is always right.
    if (!loadExtensions(lookup)) {
        window.deleteContext();
        return false;
    }
    window_ = &window;
    fitViewport(width, height);
    glClearDepth(1.0);
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    aspect_ = kAspect;
    const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    adapter_ = std::string(vendor ? vendor : "") + " - " + (renderer ? renderer : "");
    if (adapter_.size() > 127) adapter_.resize(127);
    if (!window.setSwapInterval(1)) {
        // Xvfb and some drivers offer no vertical-blank sync; the game still
        // runs, only without the frame cap.
        console::line("Swap interval 1 not available; running without vertical sync");
    }
    return true;
}

void GlContext::shutdown() {
    if (window_) window_->deleteContext();
    window_ = nullptr;
}

GlContext::Viewport GlContext::fitFor(int width, int height) {
    Viewport v;
    v.width = width;
    v.height = int(float(width) / kAspect + 0.5f);
    if (v.height > height) {
        v.height = height;
        v.width = int(float(height) * kAspect + 0.5f);
    }
    v.x = width / 2 - v.width / 2;
    v.y = height / 2 - v.height / 2;
    v.top = height - v.y - v.height;
    return v;
}

void GlContext::fitViewport(int width, int height) {
    viewport_ = fitFor(width, height);
    if (window_) glViewport(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
}

void GlContext::buildProjection() {
    const float f = 1.0f / std::tan(fieldOfView_ / 2.0f);
    const float a = kAspect;
    // The depth terms are exact float patterns (1.0001 and -0.10001 for a near
    // plane of 0.1 and a far plane of 1000).
    uint32_t depthScaleBits = 0x3F800347u, depthOffsetBits = 0xBDCCD20Bu;
    float depthScale, depthOffset;
    std::memcpy(&depthScale, &depthScaleBits, 4);
    std::memcpy(&depthOffset, &depthOffsetBits, 4);
    projection_ = {f / a, 0, 0, 0, 0, f, 0, 0, 0, 0, depthScale, 1, 0, 0, depthOffset, 0};
}
