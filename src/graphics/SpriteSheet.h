#pragma once
// The process-wide table of animations: frames cut from the sprite sheet
// described by Assets/Spritesheet.json, and one-frame animations that show a
// whole texture. Entries are added and never removed.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TexCorner {
    float u = 0, v = 0;
};

// Texture corners in the order top-left, top-right, bottom-right, bottom-left.
struct AnimationFrame {
    TexCorner corners[4];
};

struct Animation {
    uint32_t texture = 0;
    int32_t frameCount = 0;
    std::vector<AnimationFrame> frames;
};

// The corners of a whole texture.
AnimationFrame wholeTextureFrame();

// Which frame a step shows, and the index the next step starts from: forward
// wraps past the end to 0, backward wraps below 0 to the last frame.
struct FrameChoice {
    int32_t frame;
    int32_t nextIndex;
};
FrameChoice selectFrame(int32_t index, int32_t frameCount, bool reverse);

class SpriteSheetRegistry {
public:
    static SpriteSheetRegistry& instance();

    // Reads a sheet description; frames named "Walk%01", "Walk%02", ... join
    // the animation "Walk" in array order. False when the file does not parse
    // (reported) or cannot be opened (one line naming it).
    bool loadSheet(uint32_t texture, const std::string& path);
    void addWholeTexture(uint32_t texture, const std::string& name);

    const Animation* find(const std::string& name) const;
    const std::map<std::string, Animation>& animations() const { return animations_; }
    void clear() {
        animations_.clear();
        ++clears_;
    }
    // How often the table was emptied: an animation found before the count
    // last changed is gone. Until then its address holds.
    uint64_t clears() const { return clears_; }

private:
    std::map<std::string, Animation> animations_;
    uint64_t clears_ = 0;
};
