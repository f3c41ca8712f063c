/*
 * Opens the test window and its context in steps, where the first failure leaves ok() false, and
 * reads or clears its pixels.
 */
#include "support/GlWindow.h"

#include <GL/gl.h>

GlWindow::GlWindow() {
    if (!platform::initVideo()) return;
    if (!window.create("test", 0, 0, kWidth, kHeight, true)) return;
    ok_ = context.initialise(window, kWidth, kHeight);
}

GlWindow::~GlWindow() { window.destroy(); }

Rgba GlWindow::pixel(int x, int y) const {
    unsigned char p[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // OpenGL counts rows from the bottom, so y = 0 reads row 719.
    glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

void GlWindow::clear(float r, float g, float b) {
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
