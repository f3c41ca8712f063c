#pragma once
// A picture on screen: a textured 2 x 2 quad in one layer of the draw pass,
// showing a whole texture or one frame of a named animation. All sprites are
// kept in one list in creation order, which is the order of the per-frame
// animation step; a sprite leaves it (and its layer) in constant time.

#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/PlacedList.h"
#include "core/Vec4.h"
#include "ecs/Component.h"
#include "ecs/Transform.h"
#include "graphics/SpriteSheet.h"

class Scene;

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

class Sprite : public Component<Sprite, Transform> {
public:
    static constexpr std::string_view kName = "Sprite";
    // A new sprite shows nothing yet and sits in the layer "Objects".
    explicit Sprite(Entity& owner);
    ~Sprite();

    // The thirteen whole pictures shown without the sheet, upright.
    static bool isBackgroundName(const std::string& name);

    void setAnimation(const std::string& name);
    // One of the thirteen backgrounds, whole and upright.
    void showBackground(const std::string& name);
    void showLastFrame();
    // The frame's corners on the quad, through the mirrors.
    void setUVs(const AnimationFrame& frame);
    void setVisible(bool visible);
    // Turns the picture to the way the entity moves.
    void face(float velocityX);
    // Component operations: facing each frame, prototype to new entity, file.
    void update() { face(dependency<Transform>().vel.x); }
    void copyTo(Sprite& other) const { other.copyFrom(*this); }
    void copyFrom(const Sprite& prototype);
    // The listed fields, then the layer and the animation, which take effect at once.
    void read(const Json::Value& component);

    // The per-frame animation step on the game clock.
    static void stepAnimation(Sprite& sprite, double gameTime);
    // The sheet's animation that currAnimation names, or null: looked up by
    // name once, then held while the name stays and the sheet's table keeps it.
    const Animation* animation();
    static const PlacedList<Sprite>& all();

    // The entity's transform as the draw pass reads it.
    bool placementForDraw(Placement& out) const;
    // The scene the quad is filed under: the entity's, fixed at creation.
    const Scene* scene() const { return scene_; }
    // Interface scenes and the build preview are seen from the home camera.
    bool usesHomeCamera() const;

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
    PlacedList<Sprite>::Place bucketPlace;  // its place in its layer's bucket, kept by the renderer

    // The animation and the layer take effect through setAnimation and the
    // layer table, so read (and copy, for the layer) handle them by hand;
    // the list only writes them. Visibility is copied but never saved.
    static constexpr auto kFields =
        fieldList(field("currFrameIndex", &Sprite::currFrameIndex),
                  field("animationSpeedModifier", &Sprite::animationSpeedModifier),
                  field("playingOnce", &Sprite::playingOnce), field("isPlaying", &Sprite::isPlaying),
                  field("faceLeft", &Sprite::faceLeft), field("reverse", &Sprite::reverse),
                  field("color", &Sprite::colour), field("currAnimation", &Sprite::currAnimation, kWrite | kCopy),
                  field("layer_name_", &Sprite::layerName, kWrite));

private:
    void setCorners(const AnimationFrame& frame, bool flipY);
    void showAnimation(const std::string& name);
    // Keeps the whole picture the sprite shows held (GraphicsClass), and
    // lets go of the one it showed before; a prototype, never drawn, holds none.
    void holdShownTexture();
    uint32_t held_ = 0;
    // What animation() found last, for which name, in which filling of the table.
    const Animation* animation_ = nullptr;
    std::string animationName_;
    uint64_t animationClears_ = 0;

    const Scene* scene_ = nullptr;
    PlacedList<Sprite>::Place listPlace_;  // its place in all()
};

// Every sprite's animation step, in creation order.
void stepAllSprites();
