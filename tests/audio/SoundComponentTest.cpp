/*
 * Covers the sound component from its JSON settings to the mixer: reading, writing and copying the
 * settings, starting its sound through a SoundManager, and what happens to that sound when the
 * entity is destroyed. The tests that play something first write a wave file into a scratch folder
 * and then call loadOffline, in that order. No audio device runs, so the mixer's clock moves with
 * explicit render calls and a channel cannot run out between two checks.
 */
#include <gtest/gtest.h>

#include "audio/AudioTestSupport.h"
#include "audio/SoundComponent.h"
#include "audio/SoundManager.h"
#include "core/Service.h"
#include "ecs/ComponentRegistry.h"
#include "level/ObjectFactory.h"
#include "support/ScratchFolder.h"
#include "support/GameWorld.h"

using namespace audiotest;

namespace {
Json::Value parse(const std::string& text) {
    Json::Value v;
    EXPECT_TRUE(json::parseText(text, v)) << text;
    return v;
}

// As the file loaders add it: by its name in the registry, read from the JSON.
SoundComponent& addFromJson(Entity& e, const std::string& text) {
    Json::Value v = parse(text);
    const WrapComponent::Concept* wrap = ComponentRegistry::instance().find("SoundComponent");
    // EXPECT and not ASSERT, because the bare return inside ASSERT does not compile in a function
    // that returns a value; the if below guards the call instead.
    EXPECT_NE(wrap, nullptr);
    if (wrap) wrap->add(e, &v);
    return e.get<SoundComponent>();
}
// Mixing offline at 8 kHz, with the files of Assets/Music/ written so far.
void loadOffline(SoundManager& sound) {
    sound.useOfflineOutput(8000);
    // Installed just for the load and cleared right after, so no pointer to the test's local
    // manager outlives it.
    Service<SoundManager>::install(&sound);
    sound.loadAllSounds();
    Service<SoundManager>::install(nullptr);
}
}  // namespace

TEST(SoundComponentTest, ItsThreeKeysAreReadOnlyWhenTheirTypesFit) {
    struct Case {
        const char* json;
        std::string track;
        float vol;
        bool loop;
    };
    const Case cases[] = {
        {R"({"componentname": "SoundComponent", "trackName_": "Train.wav", "vol_": 0.5, "loop_": true})", "Train.wav",
         0.5f, true},
        {R"({"trackName_": "Crowd1.wav", "vol_": 2})", "Crowd1.wav", 2.0f, false},
        {R"({"trackName_": 7, "vol_": "loud", "loop_": 1})", "", 1.0f, false},
        {R"({})", "", 1.0f, false},
    };
    for (const Case& c : cases) {
        Entity e;
        SoundComponent& s = addFromJson(e, c.json);
        EXPECT_EQ(s.trackName_, c.track) << c.json;
        // Exact comparison works because 0.5, 2 and 1 have exact float values. The 2 also shows
        // that an integer is accepted and not cut down to 1.
        EXPECT_EQ(s.vol_, c.vol) << c.json;
        EXPECT_EQ(s.loop_, c.loop) << c.json;
    }
}

TEST(SoundComponentTest, WritingAndCopyingKeepTheThreeSettingsButNotTheChannel) {
    ScratchFolder folder;
    writeFile("Assets/Music/Train.wav", constantStereo(8000, 100, 100, 100));
    SoundManager sound;
    loadOffline(sound);

    Entity source;
    SoundComponent& s = source.add<SoundComponent>();
    s.trackName_ = "Train.wav";
    s.vol_ = 0.3f;
    s.loop_ = true;
    sound.playComponentSound(s);
    bool playing = false;
    s.channel.isPlaying(playing);
    ASSERT_TRUE(playing);

    Json::Value list(Json::arrayValue);
    source.writeComponents(list);
    Json::Value back = parse(json::write(list));
    ASSERT_EQ(back.size(), 2u);
    const Json::Value& written = back[1];
    EXPECT_EQ(written["componentname"].asString(), "SoundComponent");
    EXPECT_EQ(written.getMemberNames().size(), 4u) << json::write(written);
    // Widened to double, 0.3f is about 0.3000000119, so this asks for the short form; the newline
    // in the pattern rules out further digits.
    EXPECT_NE(json::write(written).find(" 0.3\n"), std::string::npos) << json::write(written);
    Entity reread;
    SoundComponent& r = addFromJson(reread, json::write(written));
    EXPECT_EQ(r.trackName_, "Train.wav");
    EXPECT_EQ(r.vol_, 0.3f);
    EXPECT_TRUE(r.loop_);

    Entity copy;
    copy.copyFrom(source);
    const SoundComponent& c = copy.get<SoundComponent>();
    EXPECT_EQ(c.trackName_, "Train.wav");
    EXPECT_EQ(c.vol_, 0.3f);
    EXPECT_TRUE(c.loop_);
    EXPECT_FALSE(c.channel == s.channel) << "a copy has started nothing";
    // The variable still holds true from the source's check, so the false expected below has to be
    // written by this call.
    c.channel.isPlaying(playing);
    EXPECT_FALSE(playing);
}

TEST(SoundComponentTest, ATrackNameWithoutItsExtensionNeverPlaysWhilePlaySoundFindsIt) {
    ScratchFolder folder;
    writeFile("Assets/Music/SFX_Train.wav", constantStereo(8000, 1000, 16384, 16384));
    SoundManager sound;
    loadOffline(sound);

    Entity e;
    SoundComponent& s = e.add<SoundComponent>();
    s.trackName_ = "SFX_Train";
    sound.playComponentSound(s);
    bool playing = true;
    s.channel.isPlaying(playing);
    EXPECT_FALSE(playing);
    EXPECT_EQ(sound.system().playingChannels(), 0);
    mixer::Channel effect = sound.playSound(s.trackName_, false, false, false, false, false);
    effect.isPlaying(playing);
    EXPECT_TRUE(playing);

    // With the extension it starts, paused until its owner lets it go.
    effect.stop();
    s.trackName_ = "SFX_Train.wav";
    s.vol_ = 0.5f;
    sound.playComponentSound(s);
    s.channel.isPlaying(playing);
    EXPECT_TRUE(playing);
    std::vector<float> out(2);
    sound.system().render(out.data(), 1);
    EXPECT_EQ(out[0], 0.0f);
    s.channel.setPaused(false);
    sound.system().render(out.data(), 1);
    // The file gives 16384 / 32768 = 0.5, vol_ another 0.5, and a further 0.7 applies on top:
    // 0.175.
    EXPECT_NEAR(out[0], 0.5f * 0.5f * 0.7f, 1e-6);
}

TEST(SoundComponentTest, WhenItsEntityGoesALoopStopsAndAOneShotPlaysToItsEnd) {
    ScratchFolder folder;
    writeFile("Assets/Music/Running.wav", constantStereo(8000, 100, 100, 100));
    SoundManager sound;
    loadOffline(sound);

    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "looping" : "one-shot");
        mixer::Channel started;
        {
            Entity train;
            SoundComponent& s = train.add<SoundComponent>();
            s.trackName_ = "Running.wav";
            s.loop_ = loop;
            sound.playComponentSound(s);
            s.channel.setPaused(false);
            // The handle is copied out because the component goes with its entity at the closing
            // brace. Nothing is rendered afterwards, so a one-shot still has all its frames left
            // when it is checked.
            started = s.channel;
        }
        bool playing = false;
        started.isPlaying(playing);
        EXPECT_EQ(playing, !loop);
        started.stop();
    }
}
