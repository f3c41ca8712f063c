#include "graphics/Sprite.h"

#include <algorithm>

#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/JsonRead.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "graphics/FontComponent.h"
#include "graphics/GlContext.h"
#include "graphics/GlFunctions.h"
#include "graphics/GraphicsClass.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "level/Levels.h"

namespace {
PlacedList<Sprite>& spriteList() {
    static PlacedList<Sprite> list;
    return list;
}

const QuadVertex kQuad[6] = {
    {-1, 1, 0, 1, 1, 1, 0, 0, 0}, {1, 1, 0, 1, 1, 1, 0, 1, 0},  {-1, -1, 0, 1, 1, 1, 0, 0, 1},
    {1, 1, 0, 1, 1, 1, 0, 1, 0},  {1, -1, 0, 1, 1, 1, 0, 1, 1}, {-1, -1, 0, 1, 1, 1, 0, 0, 1},
};

GraphicsClass* graphics() { return Service<GraphicsClass>::get(); }

uint32_t textureOf(const std::string& key) {
    GraphicsClass* g = graphics();
    return g ? g->textureId(key) : 0;
}
}  // namespace

bool Sprite::isBackgroundName(const std::string& name) {
    static const char* names[] = {"LevelBG",    "CMSBG",     "NDPBG",      "StartScreen", "ExteriorBackground",
                                  "CutScene",   "CutScene2", "CutScene3",  "EndDayBG",    "KestrelLogo",
                                  "Sc3BGClean", "NDPSC3",    "HalvardLogo"};
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

Sprite::Sprite(Entity& owner) : Component(owner), scene_(owner.info().handle.scene) {
    std::copy(std::begin(kQuad), std::end(kQuad), vertices);
    spriteList().add(this, listPlace_);
    if (GraphicsClass* g = graphics()) g->createMesh(*this, "Objects");
}

Sprite::~Sprite() {
    spriteList().remove(listPlace_);
    if (engineStopped) return;  // the context is gone; so are the buffers
    GraphicsClass* g = graphics();
    if (g && g->cursor == this) g->cursor = nullptr;
    if (g && held_) g->releaseTexture(held_);
    if (g && !layerName.empty() && g->findLayer(layerName)) {
        if (g->context()) {
            if (vertexBuffer) gl::glDeleteBuffers(1, &vertexBuffer);
            if (vertexArray) gl::glDeleteVertexArrays(1, &vertexArray);
        }
        g->removeMesh(*this);
    } else if (g && !layerName.empty()) {
        console::line("Checking Layer... Layer not found!\n", "Cannot remove mesh... Layer not found.");
        g->removeMesh(*this);  // no bucket may keep it all the same
    }
    vertexBuffer = vertexArray = 0;
    visible = false;
}

const PlacedList<Sprite>& Sprite::all() { return spriteList(); }

bool Sprite::placementForDraw(Placement& out) const {
    const Transform& t = dependency<Transform>();
    out = {t.trans.x, t.trans.y, t.trans.z, t.rot, t.sca.x, t.sca.y, t.sca.z};
    return true;
}

bool Sprite::usesHomeCamera() const {
    if (owner().info().archetypeName == "TestBuildUI") return true;
    return scene_ && (scene_->name == levelnames::kInterfaceScene || scene_->name == levelnames::kPauseScene);
}

void Sprite::setUVs(const AnimationFrame& frame) { setCorners(frame, mirrorY); }

void Sprite::setCorners(const AnimationFrame& frame, bool flipY) {
    const TexCorner& tl = frame.corners[0];
    const TexCorner& tr = frame.corners[1];
    const TexCorner& br = frame.corners[2];
    const TexCorner& bl = frame.corners[3];
    // Corners per vertex: TL, TR, BL, TR, BR, BL.
    const TexCorner* plain[6] = {&tl, &tr, &bl, &tr, &br, &bl};
    // A mirror takes each corner's u (or v) from the one across the picture.
    const TexCorner* acrossX[6] = {&tr, &tl, &br, &tl, &bl, &br};
    const TexCorner* acrossY[6] = {&bl, &br, &tl, &br, &tr, &tl};
    for (int i = 0; i < 6; ++i) {
        vertices[i].u = mirrorX ? acrossX[i]->u : plain[i]->u;
        vertices[i].v = flipY ? acrossY[i]->v : plain[i]->v;
    }
}

void Sprite::showBackground(const std::string& name) {
    // Backgrounds are stored bottom row first: the whole picture, turned
    // the right way up whatever the sprite showed before, so a logo played
    // by a script stands as upright as one read from a file. The turn is
    // the background's own: the sprite's mirror stays as it was, and a sheet
    // animation played afterwards stands upright too.
    texture = textureOf(name);
    currAnimation = name;
    setCorners(wholeTextureFrame(), true);
    holdShownTexture();
}

void Sprite::holdShownTexture() {
    if (texture == held_) return;
    GraphicsClass* g = graphics();
    if (!g) return;
    if (held_) g->releaseTexture(held_);
    held_ = 0;
    const Level* level = owner().info().handle.level;
    if (texture && !(level && level == Levels::instance().defaultLevel)) {
        g->holdTexture(texture);
        held_ = texture;
    }
}

void Sprite::setAnimation(const std::string& name) {
    showAnimation(name);
    holdShownTexture();
}

void Sprite::showAnimation(const std::string& name) {
    if (isBackgroundName(name)) {
        showBackground(name);
        return;
    }
    if (const Animation* animation = SpriteSheetRegistry::instance().find(name)) {
        texture = animation->texture;
        currAnimation = name;
        if (animation->frameCount <= 0 || animation->frames.empty()) return;
        FrameChoice choice = selectFrame(currFrameIndex, animation->frameCount, reverse);
        if (choice.frame < 0 || choice.frame >= int32_t(animation->frames.size())) return;
        currFrameIndex = choice.nextIndex;
        setUVs(animation->frames[std::size_t(choice.frame)]);
        // A paused sprite keeps showing the frame it stands on.
        if (!isPlaying) currFrameIndex = choice.frame;
        return;
    }
    if (!name.empty()) {
        texture = textureOf(name);
        SpriteSheetRegistry::instance().addWholeTexture(texture, name);
        currAnimation = name;
        return;
    }
    currAnimation.clear();
}

const Animation* Sprite::animation() {
    const SpriteSheetRegistry& sheet = SpriteSheetRegistry::instance();
    if (animation_ && animationClears_ == sheet.clears() && animationName_ == currAnimation) return animation_;
    // A name the table lacks is looked up again next time: a sheet read
    // later may bring it.
    animation_ = sheet.find(currAnimation);
    animationName_ = animation_ ? currAnimation : std::string();
    animationClears_ = sheet.clears();
    return animation_;
}

void Sprite::showLastFrame() {
    isPlaying = false;
    const Animation* animation = this->animation();
    if (!animation || animation->frames.empty()) return;
    setUVs(animation->frames.back());
    currFrameIndex = animation->frameCount;
}

void Sprite::stepAnimation(Sprite& s, double gameTime) {
    if (s.animationSpeedModifier == 0) return;
    if (!(gameTime - s.lastStepTime > 1.0 / s.animationSpeedModifier)) return;
    const Animation* animation = s.animation();
    if (animation && s.isPlaying && !animation->frames.empty()) {
        const int32_t n = int32_t(animation->frames.size());
        if (s.playingOnce && ((!s.reverse && s.currFrameIndex == n - 1) || (s.reverse && s.currFrameIndex == 0))) {
            s.setUVs(s.reverse ? animation->frames.front() : animation->frames.back());
            s.playingOnce = false;
            s.isPlaying = false;
        }
        if (s.isPlaying) {
            FrameChoice choice = selectFrame(s.currFrameIndex, n, s.reverse);
            if (choice.frame >= 0 && choice.frame < n) {
                s.currFrameIndex = choice.nextIndex;
                s.setUVs(animation->frames[std::size_t(choice.frame)]);
            }
        }
    }
    s.lastStepTime = gameTime;
}

void stepAllSprites() {
    const FrameTimer* timer = Service<FrameTimer>::get();
    if (!timer) return;
    for (Sprite* s : Sprite::all()) Sprite::stepAnimation(*s, timer->gameTime);
}

void Sprite::setVisible(bool on) {
    visible = on;
    if (owner().has<FontComponent>())
        for (TextDetails& record : owner().get<FontComponent>().records) record.isactive = on;
}

void Sprite::face(float velocityX) {
    if (faceLeft && velocityX > 0) {
        faceLeft = false;
        mirrorX = !mirrorX;
    } else if (!faceLeft && velocityX < 0) {
        faceLeft = true;
        mirrorX = !mirrorX;
    }
}

void Sprite::copyFrom(const Sprite& p) {
    copyFields(p, *this);
    setAnimation(currAnimation);
    visible = p.visible;
    if (GraphicsClass* g = graphics(); g && !p.layerName.empty()) g->changeLayer(*this, p.layerName);
}

void Sprite::read(const Json::Value& c) {
    readFields(*this, c);
    if (currFrameIndex < 0) currFrameIndex = 0;
    std::string layer;
    if (json::readString(c, "layer_name_", layer))
        if (GraphicsClass* g = graphics()) g->changeLayer(*this, layer);
    std::string animation;
    if (json::readString(c, "currAnimation", animation)) {
        // Showing the animation moves a playing sprite's index on to the next
        // frame; the file's index is kept, so that a file read and saved
        // again says what it said, however often the game starts.
        const int32_t fromFile = currFrameIndex;
        setAnimation(animation);
        currFrameIndex = fromFile;
    }
}
