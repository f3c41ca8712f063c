// The engine in this process, one frame at a time: messages go through the
// same pump and handler as the player's. The engine is one per process, so
// every scenario lives in this one test (ctest runs each test alone).
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Automation.h"
#include "app/Engine.h"
#include "core/FrameTimer.h"
#include "core/InputState.h"
#include "core/PageHeaderList.h"
#include "level/Level.h"
#include "level/Levels.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {
void post(platform::MessageKind kind, uint32_t wParam = 0, int64_t lParam = 0) {
    platform::postMessage({kind, wParam, lParam});
}
}  // namespace

TEST(EngineLoopTest, KeysEscapeAndQuitThroughTheRealPump) {
    ScratchFolder folder;
    folder.write("Data/Engine/Config.json",
                 R"({"Config": {"defaultLevel_": "LSplashScr", "screenWidth_": 640, "screenHeight_": 360}})");
    // The renderer cannot start without its shader programs.
    folder.copyIn(fs::path(COMMITTED_DATA_DIR) / "ShaderFiles", "Data/ShaderFiles");

    static Automation automation;
    char arg0[] = "tunnelrush", arg1[] = "--fixed-dt", arg2[] = "0.02";
    char* argv[] = {arg0, arg1, arg2};
    std::string error;
    ASSERT_TRUE(automation.parse(3, argv, error)) << error;
    platform::setAutomation(true);
    Engine& engine = Engine::instance();
    engine.automation = &automation;
    engine.initialise();
    Levels& levels = Levels::instance();
    ASSERT_NE(levels.levelState, nullptr);
    InputState& input = *engine.input;

    // A held key reads pressed, held, held, released, up.
    const uint32_t key = 0x41;
    post(platform::MessageKind::KeyDown, key);
    std::vector<uint8_t> seen;
    for (int frame = 0; frame < 5; ++frame) {
        if (frame == 3) post(platform::MessageKind::KeyUp, key);
        ASSERT_TRUE(engine.runFrame());
        seen.push_back(input.keyState[key]);
    }
    EXPECT_EQ(seen, (std::vector<uint8_t>{KeyPressed, KeyHeld, KeyHeld, KeyReleased, KeyUp}));

    // Down and up within one pump: the press is never seen.
    post(platform::MessageKind::KeyDown, key);
    post(platform::MessageKind::KeyUp, key);
    ASSERT_TRUE(engine.runFrame());
    EXPECT_EQ(input.keyState[key], KeyUp);

    // The left button feeds key 1.
    post(platform::MessageKind::LButtonDown, 0, platform::packPoint(10, 10));
    ASSERT_TRUE(engine.runFrame());
    EXPECT_TRUE(input.clickWaiting());
    post(platform::MessageKind::LButtonUp, 0, platform::packPoint(10, 10));
    ASSERT_TRUE(engine.runFrame());
    EXPECT_EQ(input.keyState[vk::LButton], KeyReleased);

    // Escape: ignored on the splash screen.
    Level& level = *levels.currentLevel;
    Scene& pause = level.addScene("PScene");
    post(platform::MessageKind::KeyDown, vk::Escape);
    ASSERT_TRUE(engine.runFrame());
    EXPECT_FALSE(level.paused());
    post(platform::MessageKind::KeyUp, vk::Escape);

    // In any other level it alternates pause and resume; while paused the
    // game clock stands and the real clock runs.
    Level* game = levels.currentLevel = poolNew<Level>("L1");
    Scene& gamePause = game->addScene("PScene");
    const double gameBefore = engine.timer->gameTime, realBefore = engine.timer->realTime;
    post(platform::MessageKind::KeyDown, vk::Escape);
    ASSERT_TRUE(engine.runFrame());
    EXPECT_TRUE(game->paused());
    EXPECT_TRUE(gamePause.active);
    EXPECT_DOUBLE_EQ(engine.timer->gameTime, gameBefore);
    EXPECT_DOUBLE_EQ(engine.timer->gameFrameTime, 0.0);
    EXPECT_DOUBLE_EQ(engine.timer->realTime, realBefore + 0.02);
    // Auto-repeat: a second key-down toggles again.
    post(platform::MessageKind::KeyDown, vk::Escape);
    ASSERT_TRUE(engine.runFrame());
    EXPECT_FALSE(game->paused());
    EXPECT_FALSE(gamePause.active);
    EXPECT_FALSE(pause.active);
    post(platform::MessageKind::KeyUp, vk::Escape);

    // A level with a "Menu" scene quits on Escape, at the next pass.
    Level* menu = levels.currentLevel = poolNew<Level>("LM");
    menu->addScene("Menu");
    post(platform::MessageKind::KeyDown, vk::Escape);
    ASSERT_TRUE(engine.runFrame());
    EXPECT_EQ(levels.levelState->state, LevelState::Quit);
    EXPECT_FALSE(engine.runFrame());
    EXPECT_EQ(levels.levelsSeen, std::vector<std::string>{"LSplashScr"});

    levels.currentLevel = levels.levelState->current;
    poolDelete(game);
    poolDelete(menu);
    engine.shutdown();
}
