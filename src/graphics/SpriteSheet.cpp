#include "graphics/SpriteSheet.h"

#include <cmath>

#include "core/Console.h"
#include "core/Files.h"
#include "core/JsonRead.h"
#include "core/Mods.h"

AnimationFrame wholeTextureFrame() { return AnimationFrame{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}; }

FrameChoice selectFrame(int32_t index, int32_t frameCount, bool reverse) {
    if (!reverse) {
        if (index >= frameCount) index = 0;
        return {index, index + 1};
    }
    if (index < 0) index = frameCount - 1;
    return {index, index - 1};
}

SpriteSheetRegistry& SpriteSheetRegistry::instance() {
    static SpriteSheetRegistry registry;
    return registry;
}

bool SpriteSheetRegistry::loadSheet(uint32_t texture, const std::string& path) {
    Json::Value document;
    files::ReadError why;
    if (!json::parseFile(path, document, json::ParseReport::ParseOnly, &why)) {
        if (why.missing)
            console::line("Sprite sheet not found: ", path);
        else if (!why.reason.empty())
            console::line("Sprite sheet ", path, ": ", why.reason, "; not read");
        return false;
    }
    float width = 0, height = 0;
    const Json::Value& size = json::member(json::member(document, "meta"), "size");
    json::readFloat(size, "w", width);
    json::readFloat(size, "h", height);
    // A sheet of size 0 would divide by zero: its corners stay unscaled. So
    // do those of a size no picture has (negative, endless, not a number).
    if (!(width > 0 && std::isfinite(width))) width = 1;
    if (!(height > 0 && std::isfinite(height))) height = 1;

    std::string name, previous;
    bool first = true;
    const Json::Value& frames = json::member(document, "frames");
    if (!frames.isArray()) return true;
    for (const Json::Value& element : frames) {
        std::string fileName = "read wrong";
        json::readString(element, "filename", fileName);
        std::string::size_type percent = fileName.find('%');
        if (percent != std::string::npos) name = fileName.substr(0, percent);
        // The first frame always names its sheet, also when it has no name
        // of its own (it then joins the animation "").
        if (name != previous || first) {
            first = false;
            animations_[name].texture = texture;  // an existing entry stays and gains frames
            previous = name;
        }
        const Json::Value& frame = json::member(element, "frame");
        float x = 0, y = 0, w = 0, h = 0;
        json::readFloat(frame, "x", x);
        json::readFloat(frame, "y", y);
        json::readFloat(frame, "w", w);
        json::readFloat(frame, "h", h);
        Animation& animation = animations_[name];
        AnimationFrame cut{{{x / width, y / height},
                            {(x + w) / width, y / height},
                            {(x + w) / width, (y + h) / height},
                            {x / width, (y + h) / height}}};
        bool finite = true;
        for (const TexCorner& c : cut.corners) finite = finite && std::isfinite(c.u) && std::isfinite(c.v);
        if (!finite) {
            // Numbers beyond any picture: the frame keeps its place in the
            // animation and shows the whole sheet.
            console::line(path, ": frame \"", fileName, "\" lies outside any picture; it shows the whole sheet");
            cut = wholeTextureFrame();
        }
        animation.frames.push_back(cut);
        ++animation.frameCount;
    }
    return true;
}

void SpriteSheetRegistry::addWholeTexture(uint32_t texture, const std::string& name) {
    auto [it, inserted] = animations_.try_emplace(name);
    if (!inserted) return;
    it->second.texture = texture;
    it->second.frameCount = 1;
    it->second.frames.push_back(wholeTextureFrame());
}

const Animation* SpriteSheetRegistry::find(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : &it->second;
}
