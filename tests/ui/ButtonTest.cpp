// Buttons on real entities: hover, clicks and their actions, feedback and sound.

#include <gtest/gtest.h>

#include <vector>

#include "audio/AudioTestSupport.h"
#include "audio/SoundComponent.h"
#include "audio/SoundManager.h"
#include "core/Service.h"
#include "graphics/Sprite.h"
#include "support/ScratchFolder.h"
#include "ui/Button.h"
#include "ui/ButtonActions.h"
#include "ui/UiFixture.h"

// Drives buttons and their feedback by calling update by hand, with the fixture placing the cursor
// and pressing or releasing the mouse between calls. Time comes from values written into the
// world's timer, so growth steps and flash durations are exact. The sound test also installs a
// sound manager with offline output, which plays only as far as the test renders it.
TEST(ButtonTest, HoverGrowsAndShrinksInStepsOfTenFrameTimes) {
    UiWorld w;
    w.world.timer().frameTime = 0.025;  // steps of 0.25
    Entity& b = w.make("Target", 0, 0, 1, 1);
    Button& button = b.add<Button>();
    button.hoverScaleEffect_ = true;
    button.init();
    w.pointAt(0, 0);
    std::vector<float> seen;
    // The comma keeps both calls inside the loop, so the scale is recorded after each update. The
    // second update adds nothing, because 1.25 is already past 1.1.
    for (int i = 0; i < 2; ++i) button.update(), seen.push_back(b.get<Transform>().sca.x);
    w.pointAt(30, 30);
    for (int i = 0; i < 3; ++i) button.update(), seen.push_back(b.get<Transform>().sca.x);
    // Up one step past 1.1, then down to the base, where it stays.
    EXPECT_EQ(seen, (std::vector<float>{1.25f, 1.25f, 1.0f, 1.0f, 1.0f}));
}

TEST(ButtonTest, AClickFiresOnceAndAnUnknownActionIsReportedAndInert) {
    UiWorld w;
    Entity& b = w.make("Target", 0, 0, 2, 2);
    Button& button = b.add<Button>();
    int fired = 0;
    button.action = [&fired](Button&) { ++fired; };
    // Written directly and not through setAction, which leaves the counting action in place.
    button.buttontype_ = "Resume";
    button.update();  // hovered, no click
    w.press();
    button.update();
    w.release();
    // The press has fired already; the update after the release must not fire again.
    button.update();
    EXPECT_EQ(fired, 1);
    // A disabled button under the cursor takes no click.
    button.enabled = false;
    w.press();
    button.update();
    w.release();
    button.update();
    EXPECT_EQ(fired, 1);

    // Capturing starts before setAction, so the report is caught whether it comes from there or
    // from init.
    testing::internal::CaptureStdout();
    Button& unknown = w.make("Other", 0, 0, 2, 2).add<Button>();
    unknown.setAction("NoSuchAction", "");
    unknown.init();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("No button function"), std::string::npos);
    EXPECT_FALSE(unknown.action);
    w.press();
    unknown.update();  // nothing to call, nothing happens
}

TEST(ButtonTest, TheSpeedButtonCyclesItsSpeedPictureAndAction) {
    UiWorld w;
    Button& button = w.make("Speed", 0, 0, 2, 2).add<Button>();
    button.setAction("GameSpeed2", "");
    const std::pair<double, const char*> expected[] = {{2, "2XSpeed"}, {4, "4XSpeed"}, {1, "1XSpeed"}, {2, "2XSpeed"}};
    for (const auto& [speed, picture] : expected) {
        // Each call applies the current speed and moves the button on to the next: 2, 4, 1, then 2
        // again, which leaves it named for 4.
        button.action(button);
        EXPECT_EQ(w.world.timer().gameSpeed, speed);
        EXPECT_EQ(button.owner().get<Sprite>().currAnimation, picture);
    }
    EXPECT_EQ(button.buttontype_, "GameSpeed4");
}

TEST(ButtonTest, FeedbackTurnsWhiteAfterItsDurationOfGameTime) {
    UiWorld w;
    Entity& b = w.make("Target", 0, 0, 2, 2);
    ButtonFeedback& f = b.add<ButtonFeedback>();
    f.duration_ = 0.2f;
    w.world.timer().gameTime = 1.0;
    f.flash();
    const Colour green{0, 1, 0, 1}, white{1, 1, 1, 1};
    struct Step {
        // The third time is exactly the start plus the stored float duration, slightly above 1.2,
        // and is still green: the flash ends only once the duration has been exceeded.
        double gameTime;
        Colour colour;
    } steps[] = {{1.0, green}, {1.1, green}, {1.0 + double(0.2f), green}, {1.2001, white}};
    for (const Step& s : steps) {
        w.world.timer().gameTime = s.gameTime;
        f.update();
        EXPECT_EQ(b.get<Sprite>().colour, s.colour) << s.gameTime;
    }
    // Paused, game time stands still and so does the flash.
    f.flash();
    // Five advances of 0.05 make 0.25, more than the 0.2 duration, so only the pause can keep the
    // flash green here. The same five advances unpaused then end it.
    for (int i = 0; i < 5; ++i) w.world.timer().advance(0.05, true), f.update();
    EXPECT_EQ(b.get<Sprite>().colour, green);
    for (int i = 0; i < 5; ++i) w.world.timer().advance(0.05, false), f.update();
    EXPECT_EQ(b.get<Sprite>().colour, white);
}

TEST(ButtonTest, AClickPlaysTheButtonsOwnSound) {
    ScratchFolder folder;
    audiotest::writeFile("Assets/Music/UIClick.wav", audiotest::constantStereo(8000, 4000, 1000, 1000));
    SoundManager sound;
    sound.useOfflineOutput(8000);
    Service<SoundManager>::install(&sound);
    // Loading comes after the file is written, or there would be no click sound to find.
    sound.loadAllSounds();
    {
        // The inner scope destroys the world and its buttons while the sound manager is still
        // installed.
        UiWorld w;
        int fired = 0;
        auto makeButton = [&](const char* track) -> Button& {
            Entity& e = w.make("Target", 0, 0, 2, 2);
            if (track) {
                SoundComponent& c = e.add<SoundComponent>();
                c.trackName_ = track;
                c.vol_ = 0.5f;
            }
            Button& b = e.add<Button>();
            b.action = [&fired](Button&) { ++fired; };
            return b;
        };
        Button& silent = makeButton(nullptr);
        // This one press is never released and serves all three buttons, each of which fires on
        // its own update.
        w.press();
        silent.update();
        EXPECT_EQ(sound.system().playingChannels(), 0);
        Button& unknown = makeButton("Missing.wav");
        unknown.update();
        EXPECT_EQ(sound.system().playingChannels(), 0);

        Button& clicking = makeButton("UIClick.wav");
        clicking.update();
        // A button with no sound, or with a track that does not exist, still performs its action.
        EXPECT_EQ(fired, 3);
        EXPECT_EQ(sound.system().playingChannels(), 1);
        mixer::Channel click = sound.lastEffectChannel();
        mixer::ChannelGroup group;
        ASSERT_EQ(click.getChannelGroup(group), mixer::Result::Ok);
        EXPECT_TRUE(group == sound.interfaceChannel());
        float volume = 0;
        click.getVolume(volume);
        EXPECT_FLOAT_EQ(volume, 0.5f * sound.effectVolume());
        sound.pauseLevelChannels();
        sound.voiceChannel().stop();
        // 200 floats hold 100 stereo frames. The click's position moves by those 100 only if
        // pausing the level's channels left the interface channel running.
        std::vector<float> out(200);
        sound.system().render(out.data(), 100);
        uint64_t heard = 0;
        click.getPosition(heard);
        EXPECT_EQ(heard, 100u) << "the click plays on";
        sound.resumeLevelChannels();
    }
    // The manager is a local, so the service must let go of it before the test returns.
    Service<SoundManager>::install(nullptr);
}
