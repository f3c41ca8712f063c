#pragma once
// A picture on screen: a textured 2 x 2 quad in one layer of the draw pass,
// showing a whole texture or one frame of a named animation. All sprites are
// kept in one list in creation order, which is the order of the per-frame
// animation step.

#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/SpriteSheet.h"
#include "graphics/TextRenderer.h"

struct Scene;

// One corner of the quad: 36 bytes, as the texture program reads them.
struct QuadVertex {
    float x, y, z;
    float r, g, b;
    float w;  // always 0; not fed to the program
    float u, v;
};
static_assert(sizeof(QuadVertex) == 36, "the draw pass relies on 36-byte vertices");

// Where the sprite's entity stands, as the draw pass reads it.
struct Placement {
    float x = 0, y = 0, z = 0;
    float rotation = 0;  // radians about z
    float sx = 1, sy = 1, sz = 1;
};

class Sprite {
public:
    // A new sprite shows nothing yet and sits in the layer "Objects".
    Sprite();
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // The thirteen whole pictures shown without the sheet, upright.
    static bool isBackgroundName(const std::string& name);

    void setAnimation(const std::string& name);
    void showLastFrame();
    void setUVs(const AnimationFrame& frame);
    void setVisible(bool visible);
    // Turns the picture to the way the entity moves.
    void face(float velocityX);
    // Prototype to new entity.
    void copyFrom(const Sprite& prototype);
    void read(const Json::Value& component);
    void write(Json::Value& component) const;

    // The per-frame animation step on the game clock.
    static void stepAnimation(Sprite& sprite, double gameTime);
    static const std::vector<Sprite*>& all();

    // False when the entity has no placement: the sprite is then not drawn.
    bool placementForDraw(Placement& out) const;
    const Scene* scene() const { return scene_; }
    // Interface scenes and the build preview are seen from the home camera.
    bool usesHomeCamera() const;

    // Which entity the sprite belongs to; set by its owner.
    void attach(const Scene* scene, const Placement* placement, const std::string& archetypeName = "");

    bool mirrorX = false, mirrorY = false;
    std::string layerName;
    QuadVertex vertices[6];
    uint32_t vertexArray = 0, vertexBuffer = 0;
    uint32_t texture = 0;
    uint32_t primitiveMode = 0x0004;  // GL_TRIANGLES
    bool visible = true;
    Colour colour{1, 1, 1, 1};
    double lastStepTime = 0.0;
    int32_t currFrameIndex = 0;
    double animationSpeedModifier = 1.0;
    std::string currAnimation;
    bool playingOnce = false;
    bool isPlaying = true;
    bool faceLeft = false;
    bool reverse = false;

private:
    const Scene* scene_ = nullptr;
    const Placement* placement_ = nullptr;
    std::string archetype_;
};

// Every sprite's animation step, in creation order.
void stepAllSprites();
