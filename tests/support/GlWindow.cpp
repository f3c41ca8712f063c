#include "support/GlWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

ScratchGameFolder::ScratchGameFolder(bool withData) {
    previous_ = fs::current_path().string();
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    fs::path p = fs::temp_directory_path() /
                 ("tunnelrush-gfx-" + std::to_string(::getpid()) + "-" + (info ? info->name() : "none")) / "game";
    fs::remove_all(p.parent_path());
    fs::create_directories(p / "Assets");
    if (withData) fs::copy(fs::path(GAME_DIR) / "Data", p / "Data", fs::copy_options::recursive);
    fs::current_path(p);
    path_ = p.string();
}

ScratchGameFolder::~ScratchGameFolder() {
    std::error_code ec;
    fs::current_path(previous_, ec);
    fs::remove_all(fs::path(path_).parent_path(), ec);
}

void ScratchGameFolder::write(const std::string& relative, const std::string& bytes) const {
    fs::path p = fs::path(path_) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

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
    glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

void GlWindow::clear(float r, float g, float b) {
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
