#include <gtest/gtest.h>

#include <memory>

#include "app/Engine.h"
#include "core/Service.h"
#include "ecs/Transform.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "level/Level.h"
#include "support/GlWindow.h"
#include "support/ScratchFolder.h"

namespace {
// Four frames told apart by their top-left u: frame i has u = i / 10.
void registerFourFrames() {
    SpriteSheetRegistry& r = SpriteSheetRegistry::instance();
    if (r.find("Four")) return;
    r.addWholeTexture(5, "Four");
    auto& a = const_cast<Animation&>(*r.find("Four"));
    a.frames.clear();
    for (int i = 0; i < 4; ++i) {
        AnimationFrame f = wholeTextureFrame();
        f.corners[0].u = float(i) / 10.0f;
        a.frames.push_back(f);
    }
    a.frameCount = 4;
}

int shownFrame(const Sprite& s) { return int(s.vertices[0].u * 10.0f + 0.5f); }

struct SpriteWorld {
    ScratchFolder folder;
    std::unique_ptr<Level> level = std::make_unique<Level>("LSprite");
    Scene& scene = level->addScene("Sce1");
    Sprite& make() {
        Entity& e = createEntityIn(scene, "s").get();
        return e.add<Sprite>();
    }
};

// The frames a sprite shows over `steps` steps, one second apart.
std::vector<int> play(Sprite& s, int steps) {
    std::vector<int> shown;
    double t = s.lastStepTime;
    for (int i = 0; i < steps; ++i) {
        t += 1.01;
        Sprite::stepAnimation(s, t);
        shown.push_back(shownFrame(s));
    }
    return shown;
}
}  // namespace

TEST(SpriteTest, FramesPlayForwardBackwardAndOnce) {
    registerFourFrames();
    struct Case {
        bool reverse, once;
        std::vector<int> shown;
        bool playingAfter;
    };
    const Case cases[] = {
        {false, false, {0, 1, 2, 3, 0, 1}, true},
        {false, true, {0, 1, 2, 3, 3, 3}, false},
        {true, false, {0, 3, 2, 1, 0, 3}, true},
    };
    SpriteWorld w;
    for (const Case& c : cases) {
        Sprite& s = w.make();
        s.currAnimation = "Four";
        s.reverse = c.reverse;
        s.playingOnce = c.once;
        EXPECT_EQ(play(s, 6), c.shown) << c.reverse << c.once;
        EXPECT_EQ(s.isPlaying, c.playingAfter);
    }
}

TEST(SpriteTest, ItsAnimationIsLookedUpOnceAndFollowsItsNameAndTheSheet) {
    SpriteSheetRegistry& sheet = SpriteSheetRegistry::instance();
    registerFourFrames();
    sheet.addWholeTexture(6, "One");
    SpriteWorld w;
    Sprite& s = w.make();
    s.currAnimation = "Four";
    EXPECT_EQ(s.animation(), sheet.find("Four"));
    s.currAnimation = "One";  // written directly, as a file or a test does
    EXPECT_EQ(s.animation(), sheet.find("One"));
    s.currAnimation = "Nowhere";
    EXPECT_EQ(s.animation(), nullptr);
    sheet.addWholeTexture(7, "Nowhere");  // a sheet read later brings it
    EXPECT_EQ(s.animation(), sheet.find("Nowhere"));
    sheet.clear();
    EXPECT_EQ(s.animation(), nullptr) << "the emptied table took it along";
    registerFourFrames();
    s.currAnimation = "Four";
    EXPECT_EQ(s.animation(), sheet.find("Four"));
    EXPECT_EQ(play(s, 2), (std::vector<int>{0, 1}));
}

TEST(SpriteTest, StepsFollowTheGameClockAndItsSpeed) {
    registerFourFrames();
    SpriteWorld w;
    Sprite& s = w.make();
    s.currAnimation = "Four";
    s.animationSpeedModifier = 2.0;  // at most two frames a second
    std::vector<int> indices;
    for (double t : {0.3, 0.6, 0.9, 1.2, 1.2, 1.2, 1.71}) {
        Sprite::stepAnimation(s, t);
        indices.push_back(s.currFrameIndex);
    }
    // A step comes when more than half a second has passed since the last
    // look; a paused clock (1.2 three times) stands still.
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 1, 2, 2, 2, 3}));
    s.animationSpeedModifier = 0;
    Sprite::stepAnimation(s, 100.0);
    EXPECT_EQ(s.currFrameIndex, 3);
}

TEST(SpriteTest, SetAnimationOnAPausedSpriteKeepsItsFrame) {
    registerFourFrames();
    SpriteWorld w;
    Sprite& s = w.make();
    s.isPlaying = false;
    s.currFrameIndex = 2;
    s.setAnimation("Four");
    EXPECT_EQ(shownFrame(s), 2);
    EXPECT_EQ(s.currFrameIndex, 2);
    EXPECT_EQ(s.texture, 5u);
    Sprite& playing = w.make();
    playing.currFrameIndex = 2;
    playing.setAnimation("Four");
    EXPECT_EQ(playing.currFrameIndex, 3);
    playing.showLastFrame();
    EXPECT_EQ(shownFrame(playing), 3);
    EXPECT_EQ(playing.currFrameIndex, 4);
    EXPECT_FALSE(playing.isPlaying);
}

TEST(SpriteTest, MirrorsAndFacing) {
    SpriteWorld w;
    Sprite& s = w.make();
    AnimationFrame f{{{0.1f, 0.2f}, {0.3f, 0.2f}, {0.3f, 0.4f}, {0.1f, 0.4f}}};
    s.setUVs(f);
    EXPECT_FLOAT_EQ(s.vertices[0].u, 0.1f);
    EXPECT_FLOAT_EQ(s.vertices[4].v, 0.4f);
    // A velocity that changes sign every frame flips the picture every frame.
    std::vector<bool> mirrors;
    for (float v : {-1.0f, 1.0f, -1.0f, 0.0f, 2.0f}) {
        s.face(v);
        mirrors.push_back(s.mirrorX);
    }
    EXPECT_EQ(mirrors, (std::vector<bool>{true, false, true, true, false}));
    s.mirrorX = s.mirrorY = true;
    s.setUVs(f);
    EXPECT_FLOAT_EQ(s.vertices[0].u, 0.3f);  // top-left takes the right u and the bottom v
    EXPECT_FLOAT_EQ(s.vertices[0].v, 0.4f);
    EXPECT_FLOAT_EQ(s.vertices[4].u, 0.1f);  // bottom-right takes the left u and the top v
    EXPECT_FLOAT_EQ(s.vertices[4].v, 0.2f);
}

TEST(SpriteTest, ReadingTakesItsKeysInOrder) {
    SpriteWorld w;
    Sprite& s = w.make();
    Json::Value c;
    c["currFrameIndex"] = -3;
    c["isPlaying"] = "no";  // wrong type: kept
    c["currAnimation"] = "CutScene";
    c["color"]["g"] = 0.5;
    s.read(c);
    EXPECT_EQ(s.currFrameIndex, 0);
    EXPECT_TRUE(s.isPlaying);
    // Backgrounds are stored bottom row first: turned over, without the
    // sprite's own mirror.
    EXPECT_FALSE(s.mirrorY);
    EXPECT_FLOAT_EQ(s.vertices[0].v, 1.0f);
    EXPECT_FLOAT_EQ(s.colour.g, 0.5f);
    EXPECT_FLOAT_EQ(s.colour.r, 1.0f);
    s.setAnimation("CutScene2");  // swaps the picture, keeps it upright
    EXPECT_EQ(s.currAnimation, "CutScene2");
    EXPECT_FLOAT_EQ(s.vertices[0].v, 1.0f);
    Json::Value out;
    s.write(out);
    EXPECT_EQ(out["currAnimation"].asString(), "CutScene2");
    EXPECT_EQ(out["layer_name_"].asString(), "");
}

TEST(SpriteTest, SpritesStepInCreationOrderAndLeaveTheListWhenDestroyed) {
    SpriteWorld w;
    const std::size_t before = Sprite::all().size();
    Sprite& a = w.make();
    Sprite& b = w.make();
    Sprite& c = w.make();
    ASSERT_EQ(Sprite::all().size(), before + 3);
    std::vector<Sprite*> listed = Sprite::all().items();
    EXPECT_EQ(std::vector<Sprite*>(listed.begin() + std::ptrdiff_t(before), listed.end()),
              (std::vector<Sprite*>{&a, &b, &c}));
    b.owner().remove<Sprite>();
    // The one in the middle goes; the others keep their order.
    listed = Sprite::all().items();
    EXPECT_EQ(Sprite::all().size(), before + 2);
    EXPECT_EQ(std::vector<Sprite*>(listed.begin() + std::ptrdiff_t(before), listed.end()),
              (std::vector<Sprite*>{&a, &c}));
}

TEST(SpriteTest, QuadsLiveInLayersAndReportALostOne) {
    ScratchFolder folder;
    folder.write("Data/Layer/layer.json", R"({"Layer": [{"Layername": "Objects", "Layerorder": 0},
        {"Layername": "Top", "Layerorder": 1}, {"Layername": "Above", "Layerorder": 2}]})");
    GraphicsClass graphics;
    Service<GraphicsClass>::install(&graphics);
    {
        auto level = std::make_unique<Level>("LSprite");
        Scene& scene = level->addScene("Sce1");
        Entity& e = createEntityIn(scene, "s").get();
        Sprite& s = e.add<Sprite>();
        EXPECT_EQ(s.layerName, "Objects");
        EXPECT_EQ(graphics.findLayer("Objects")->buckets[&scene].sprites.size(), 1u);
        Json::Value c;
        c["layer_name_"] = "Top";
        s.read(c);
        EXPECT_EQ(graphics.findLayer("Objects")->buckets.count(&scene), 0u);  // an empty bucket goes
        EXPECT_EQ(graphics.findLayer("Top")->buckets[&scene].sprites.size(), 1u);

        // A copy lands in its prototype's layer.
        Entity& copy = createEntityIn(scene, "c").get();
        copy.copyFrom(e);
        EXPECT_EQ(copy.get<Sprite>().layerName, "Top");

        testing::internal::CaptureStdout();
        graphics.changeLayer(s, "Nowhere");
        graphics.changeLayer(s, "Top");
        s.layerName = "Gone";
        graphics.changeLayer(s, "Above");
        e.remove<Sprite>();
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Layer not found: Nowhere\nOld layer not found! Cannot change layer!\n"
                  "Checking Layer... Layer not found!\nCannot remove mesh... Layer not found.\n");
    }
    Service<GraphicsClass>::install(nullptr);
}

// Backgrounds are stored bottom row first, so an upright one samples the top
// of the texture (v = 1) at the quad's top corners and v = 0 at the bottom.
// However a background reaches a sprite, whatever it showed before, it must
// come out upright: played by a script, read from a file, read again over a
// copy, or after a sheet frame.
TEST(SpriteTest, EveryBackgroundStandsUprightHoweverItIsShown) {
    registerFourFrames();
    const char* names[] = {"LevelBG",    "CMSBG",     "NDPBG",      "StartScreen", "ExteriorBackground",
                           "CutScene",   "CutScene2", "CutScene3",  "EndDayBG",    "KestrelLogo",
                           "Sc3BGClean", "NDPSC3",    "HalvardLogo"};
    auto upright = [](const Sprite& s) {
        // Vertices: TL, TR, BL, TR, BR, BL.
        const float top[] = {1, 1, 0, 1, 0, 0};
        const float left[] = {0, 1, 0, 1, 1, 0};
        for (int i = 0; i < 6; ++i)
            if (s.vertices[i].v != top[i] || s.vertices[i].u != left[i]) return false;
        return true;
    };
    SpriteWorld w;
    for (const char* name : names) {
        Sprite& played = w.make();
        played.setAnimation(name);
        EXPECT_TRUE(upright(played)) << name << " played by code";
        EXPECT_EQ(played.currAnimation, name);

        Sprite& afterFrame = w.make();
        afterFrame.currAnimation = "Four";
        Sprite::stepAnimation(afterFrame, 5.0);
        afterFrame.setAnimation(name);
        EXPECT_TRUE(upright(afterFrame)) << name << " after a sheet frame";

        Json::Value c;
        c["currAnimation"] = name;
        Sprite& read = w.make();
        read.read(c);
        EXPECT_TRUE(upright(read)) << name << " read from a file";
        read.read(c);  // a level file overriding its archetype says it again
        EXPECT_TRUE(upright(read)) << name << " read twice";
        read.setAnimation("HalvardLogo");
        read.setAnimation("KestrelLogo");  // the splash screen's change of logo
        EXPECT_TRUE(upright(read)) << name << " then both logos";

        // A copy of a prototype that shows the background (a level entity
        // made from its archetype) stands upright too.
        Entity& copy = createEntityIn(w.scene, "copy").get();
        copy.add<Sprite>();
        copy.get<Sprite>().copyFrom(read);
        EXPECT_TRUE(upright(copy.get<Sprite>())) << name << " copied";

        // The turn belongs to the background: a sheet animation played
        // afterwards takes v from the first stored row, top corners at 0.
        for (Sprite* then : {&played, &read}) {
            then->setAnimation("Four");
            EXPECT_FLOAT_EQ(then->vertices[0].v, 0.0f) << name << " then a sheet animation";
            EXPECT_FLOAT_EQ(then->vertices[2].v, 1.0f) << name << " then a sheet animation";
        }
    }
    // A mirrored background keeps its left-right mirror.
    Sprite& mirrored = w.make();
    mirrored.mirrorX = true;
    mirrored.setAnimation("CutScene");
    EXPECT_FLOAT_EQ(mirrored.vertices[0].u, 1.0f);
    EXPECT_FLOAT_EQ(mirrored.vertices[0].v, 1.0f);
}
