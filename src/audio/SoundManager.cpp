#include "audio/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "audio/SoundComponent.h"
#include "core/Assets.h"
#include "core/Console.h"

SoundManager::~SoundManager() { release(); }

void SoundManager::useOfflineOutput(int sampleRate) {
    offline_ = true;
    offlineRate_ = sampleRate;
}

void SoundManager::useFrameClock(int sampleRate) {
    useOfflineOutput(sampleRate);
    frameClock_ = true;
}

void SoundManager::addFileName(const std::string& name) { fileNames_.push_back(name); }

void SoundManager::loadAllSounds() {
    if (loaded_) return;
    loaded_ = true;
    listAssets("Assets/Music/*.wav");
    sounds_.reserve(fileNames_.size());

    if (offline_) {
        system_.init(kVirtualChannels, mixer::Output::Offline, offlineRate_);
    } else {
        system_.init(kVirtualChannels, mixer::Output::Device);
        if (!system_.deviceOpen())
            console::line("Sound: no audio device (", system_.deviceError(), "); the game plays silently");
    }
    for (mixer::ChannelGroup& g : groups_) system_.createChannelGroup(g);
    // Each file is checked now and read when it first plays: the menu holds
    // only the sounds it has played. A short sound reads in well under a
    // millisecond, so its first play costs no frame.
    system_.setReadOnFirstPlay(true);

    for (const std::string& name : fileNames_) {
        const std::string path = "Assets/Music/" + name;
        mixer::Sound sound;
        std::string why;
        if (system_.createSound(path, sound, &why) != mixer::Result::Ok) {
            console::line("Sound not loaded: ", path, ": ", why);
            continue;
        }
        sounds_.push_back(sound);
        table_.emplace(name, sound);  // an existing entry stays
    }
}

// In output frames, the unit of the mixer's clock: at 48000 Hz five seconds are 240000 frames.
uint64_t SoundManager::fadeLength() {
    int rate = 0;
    system_.getSoftwareFormat(rate);
    return uint64_t(std::llround(kMusicFadeSeconds * rate));
}

void SoundManager::fadeIn(mixer::Channel& channel) {
    uint64_t now = 0;
    channel.getDSPClock(nullptr, &now);
    channel.addFadePoint(now, 0.0f);
    channel.addFadePoint(now + fadeLength(), 1.0f);
}

void SoundManager::fadeOut(mixer::Channel& channel) {
    uint64_t now = 0;
    channel.getDSPClock(nullptr, &now);
    const uint64_t end = now + fadeLength();
    // A track still fading in fades out from where it has got to: its
    // remaining fade-in points go, and it neither jumps to full volume nor
    // rises again before it falls.
    float gain = 1.0f;
    // For example, a track one second into its five-second fade-in has a gain of 0.2 and now falls
    // from 0.2 to 0.
    channel.getFadeGain(now, gain);
    channel.removeFadePoints(now, UINT64_MAX);
    channel.addFadePoint(now, gain);
    channel.addFadePoint(end, 0.0f);
    // The channel stops itself at the end of the fade. Without this it would loop on at gain 0 and
    // keep its slot.
    channel.setDelay(0, end, true);
}

void SoundManager::playMusic(const std::string& name) {
    auto found = table_.find(name + ".wav");
    if (found == table_.end()) return;
    bool playing = false;
    music_.isPlaying(playing);
    // The old track keeps playing through its fade and then stops itself.
    if (playing) fadeOut(music_);
    mixer::Channel channel;
    std::string why;
    if (system_.playSound(found->second, nullptr, true, channel, &why) != mixer::Result::Ok) {
        // Music is read from its file when it starts: one that has gone since
        // the loading phase is named, and the game plays on without it.
        if (!why.empty()) console::line("Music not played: Assets/Music/", found->first, ": ", why);
        return;
    }
    // Replaced only once the new track has started; until then music_ still names the old one.
    music_ = channel;
    fadeIn(music_);
    // Everything is set before the channel is heard, so no buffer mixes it
    // half set up.
    music_.setMode(mixer::Mode::LoopNormal);
    music_.setLoopCount(-1);
    music_.setVolume(musicVolume_);
    music_.setPaused(false);
}

mixer::Channel SoundManager::playSound(const std::string& name, bool loop, bool crowd, bool ambience, bool voice,
                                       bool announcement) {
    const SoundGroup group = crowd          ? SoundGroup::Crowd
                             : ambience     ? SoundGroup::Ambience
                             : voice        ? SoundGroup::Voice
                             : announcement ? SoundGroup::Announcement
                                            : SoundGroup::World;
    return playSound(name, group, loop);
}

mixer::Channel SoundManager::playSound(const std::string& name, SoundGroup group, bool loop) {
    auto found = table_.find(name + ".wav");
    if (found == table_.end()) return {};
    mixer::Channel channel;
    if (!start(*found, group, channel)) return {};
    lastEffect_ = channel;
    channel.setVolume(effectVolume_);
    if (loop) {
        channel.setMode(mixer::Mode::LoopNormal);
        channel.setLoopCount(-1);
    }
    channel.setPaused(false);
    return channel;
}

void SoundManager::playComponentSound(SoundComponent& component) {
    playComponentSound(component.trackName_, component.vol_, component.loop_, component.channel);
}

void SoundManager::playComponentSound(const std::string& trackName, float volume, bool loop, mixer::Channel& channel) {
    // The component names its file in full: no extension is added.
    auto found = table_.find(trackName);
    if (found == table_.end()) return;
    mixer::Channel started;
    if (!start(*found, SoundGroup::World, started)) return;
    channel = started;
    lastEffect_ = started;
    started.setVolume(volume * effectVolume_);
    started.setMode(loop ? mixer::Mode::LoopNormal : mixer::Mode::Default);
    started.setLoopCount(loop ? -1 : 0);
}

bool SoundManager::start(const std::pair<const std::string, mixer::Sound>& entry, SoundGroup group,
                         mixer::Channel& channel) {
    std::string why;
    if (system_.playSound(entry.second, &groups_[int(group)], true, channel, &why) == mixer::Result::Ok) return true;
    // Read when first played: a file gone or spoilt since the loading phase
    // is named once, and the game plays on without it.
    if (!why.empty() && unreadable_.insert(entry.first).second)
        console::line("Sound not played: Assets/Music/", entry.first, ": ", why);
    return false;
}

void SoundManager::setMusicVolume(float volume) {
    // NaN would pass through std::clamp unchanged, so it is turned away here and the old volume
    // stays.
    if (!std::isfinite(volume)) return;
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    music_.setVolume(musicVolume_);
}

void SoundManager::setEffectVolume(float volume) {
    if (!std::isfinite(volume)) return;
    effectVolume_ = std::clamp(volume, 0.0f, 1.0f);
    for (mixer::ChannelGroup& g : groups_) g.setVolume(effectVolume_);
}

void SoundManager::pauseLevelChannels() {
    groups_[int(SoundGroup::World)].setPaused(true);
    music_.setPaused(true);
    for (int g = 1; g < kLevelSoundGroupCount; ++g) groups_[g].setPaused(true);
}

void SoundManager::resumeLevelChannels() {
    groups_[int(SoundGroup::World)].setPaused(false);
    music_.setPaused(false);
    for (int g = 1; g < kLevelSoundGroupCount; ++g) groups_[g].setPaused(false);
}

bool SoundManager::musicPaused() const {
    // A stale handle leaves `paused` unwritten, so a music channel that has ended counts as not
    // paused.
    bool paused = false;
    music_.getPaused(paused);
    return paused;
}

bool SoundManager::groupPaused(SoundGroup group) const {
    bool paused = false;
    groups_[int(group)].getPaused(paused);
    return paused;
}

const char* soundGroupName(SoundGroup group) {
    switch (group) {
        case SoundGroup::World:
            return "World";
        case SoundGroup::Crowd:
            return "Crowd";
        case SoundGroup::Ambience:
            return "Ambience";
        case SoundGroup::Voice:
            return "Voice";
        case SoundGroup::Announcement:
            return "Announcement";
        case SoundGroup::Interface:
            return "Interface";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

void SoundManager::update(double lastFrameSeconds) {
    if (frameClock_ && lastFrameSeconds > 0.0) {
        pendingFrames_ += lastFrameSeconds * double(offlineRate_);
        auto frames = int(pendingFrames_);
        pendingFrames_ -= double(frames);
        // Nobody hears these frames: they pass without a sample summed.
        system_.advance(frames);
    }
    system_.update();
}

void SoundManager::release() {
    // The groups go first, which moves their channels to the master group; releasing the sounds
    // then stops those channels. A second call, as from the destructor after an explicit one,
    // meets only stale handles and empty lists.
    for (mixer::ChannelGroup& g : groups_) g.release();
    for (mixer::Sound& s : sounds_) s.release();
    sounds_.clear();
    table_.clear();
    system_.close();
}
