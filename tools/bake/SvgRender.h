#pragma once
#include <string>
#include <vector>

#include "bake/Tga.h"

namespace bake {

// Makes `fontFile` the font that text inside pictures is set in, whatever
// fonts the machine has, so a sign bakes to the same pixels everywhere.
bool useFontForPictures(const std::string& fontFile, std::string& error);

// One SVG source, parsed once and rendered as often as needed. Frames of an
// animation are the groups with ids "frame1", "frame2", ... in one file.
class SvgSource {
public:
    SvgSource() = default;
    ~SvgSource();
    SvgSource(const SvgSource&) = delete;
    SvgSource& operator=(const SvgSource&) = delete;

    bool load(const std::string& path, std::string& error);
    // Frame groups present, counted from frame1 until the first missing one.
    int frameCount() const;
    // The frame id beyond the count that is present anyway (a gap), or "".
    std::string strayFrameId(int count) const;
    // The whole document, or one frame group when `frame` > 0, scaled so the
    // view box fills width x height pixels.
    bool render(int frame, int width, int height, Image& out, std::string& error) const;

private:
    void* handle_ = nullptr;  // RsvgHandle
    std::string path_;
};

}  // namespace bake
