#pragma once
// Every sound of the game: the WAV files of Assets/Music/, checked in the
// loading phase and read when first played; the background music on one channel with five-second
// cross-fades; effects by name into one of six channel groups; and the level's
// pause, which takes the music channel and the level's five groups with it.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "audio/mixer/Mixer.h"

class SoundComponent;

// The effect groups, by what plays in them. The first five belong to the
// level: they pause with it, and the level changes and the tutorial stop
// some of them. The interface's clicks play in a group of their own that
// nothing pauses or stops: a click on the pause screen is heard, and the
// click that moves the tutorial on is not cut by the step it starts. Every
// group follows the effect volume.
enum class SoundGroup : int {
    World = 0,         // world effects and every sound component (the trains' sounds among them)
    Crowd = 1,         // the looping crowd ambience; its volume follows the station's population
    Ambience = 2,      // stopped at the end of the day and at level changes
    Voice = 3,         // the guide's spoken lines
    Announcement = 4,  // station announcements
    Interface = 5,     // the buttons' clicks
};
constexpr int kLevelSoundGroupCount = 5;
constexpr int kSoundGroupCount = 6;
// "World", "Crowd", ... as the stats name them.
const char* soundGroupName(SoundGroup group);

class SoundManager {
public:
    static constexpr int kVirtualChannels = 1024;
    static constexpr double kMusicFadeSeconds = 5.0;

    SoundManager() = default;
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Before loadAllSounds: mix on demand through system().render() at this
    // rate instead of opening the audio device. Tests hear the game this way.
    void useOfflineOutput(int sampleRate);
    // Before loadAllSounds: no audio device either, but the mixer keeps the
    // frames' time: each update moves every channel on by as much sound as
    // the frame before lasted, without mixing it. A run faster than real
    // time then has its sounds end, fade and loop in step with the game
    // instead of piling up.
    void useFrameClock(int sampleRate);

    // The asset listing hands over each WAV file name of Assets/Music/.
    void addFileName(const std::string& name);

    // Lists Assets/Music/*.wav through the engine's asset listing, starts the
    // mixer and checks every file; each is read when it first plays. A file
    // that cannot be read is reported on one line and left out; the others
    // still load. Runs once.
    void loadAllSounds();

    // Starts a background track by name without ".wav", cross-fading over
    // five seconds from the track that plays now (even when it is the same).
    void playMusic(const std::string& name);

    // Starts an effect by name without ".wav" at the effect volume, in the
    // crowd group if `crowd`, else the ambience group if `ambience`, else the
    // voice group if `voice`, else the announcement group if `announcement`,
    // else the world group. A name that is not loaded gives no channel.
    mixer::Channel playSound(const std::string& name, bool loop, bool crowd, bool ambience, bool voice,
                             bool announcement);
    // The same into the group named directly.
    mixer::Channel playSound(const std::string& name, SoundGroup group, bool loop = false);

    // Starts a component's track, paused, in the world group at its volume
    // times the effect volume, looping or not as it says; the channel goes
    // into the component. Its trackName_ is the key as it stands: without
    // ".wav" it finds nothing and nothing plays. The caller unpauses the
    // channel when the sound is due.
    void playComponentSound(SoundComponent& component);
    // The same for a track, volume and loop flag given directly; `channel` is
    // left alone when the name is not loaded.
    void playComponentSound(const std::string& trackName, float volume, bool loop, mixer::Channel& channel);

    // 0..1, clamped. The music volume reaches the music channel at once; the
    // effect volume becomes the volume of every group, so an effect that
    // started earlier sounds at its own start volume times the new one.
    void setMusicVolume(float volume);
    void setEffectVolume(float volume);
    float musicVolume() const { return musicVolume_; }
    float effectVolume() const { return effectVolume_; }

    // With the level: the world group, the music channel, then the crowd,
    // ambience, voice and announcement groups (the interface group plays
    // on). Pauses of single channels stay.
    void pauseLevelChannels();
    void resumeLevelChannels();
    // What the level's pause holds now: the music channel and each group.
    bool musicPaused() const;
    bool groupPaused(SoundGroup group) const;

    // Once per frame; `lastFrameSeconds` is how long the frame before
    // lasted, which only the frame clock uses.
    void update(double lastFrameSeconds = 0.0);
    // At shutdown: the groups, then every sound, then the mixer.
    void release();

    mixer::Channel musicChannel() const { return music_; }
    mixer::Channel lastEffectChannel() const { return lastEffect_; }
    mixer::ChannelGroup group(SoundGroup g) const { return groups_[int(g)]; }
    mixer::ChannelGroup worldChannel() const { return group(SoundGroup::World); }
    mixer::ChannelGroup trainChannel() const { return group(SoundGroup::World); }
    mixer::ChannelGroup crowdChannel() const { return group(SoundGroup::Crowd); }
    mixer::ChannelGroup ambienceChannel() const { return group(SoundGroup::Ambience); }
    mixer::ChannelGroup voiceChannel() const { return group(SoundGroup::Voice); }
    mixer::ChannelGroup announcementChannel() const { return group(SoundGroup::Announcement); }
    mixer::ChannelGroup interfaceChannel() const { return group(SoundGroup::Interface); }

    // By file name with extension, as the sound table keys them.
    bool hasSound(const std::string& fileName) const { return table_.count(fileName) != 0; }
    std::size_t soundCount() const { return table_.size(); }
    const std::vector<std::string>& fileNames() const { return fileNames_; }
    mixer::System& system() { return system_; }
    const mixer::System& system() const { return system_; }

private:
    // A channel for the sound, paused, in the group; false (the file's
    // trouble named once) when it cannot play.
    bool start(const std::pair<const std::string, mixer::Sound>& entry, SoundGroup group, mixer::Channel& channel);
    void fadeIn(mixer::Channel& channel);
    void fadeOut(mixer::Channel& channel);
    uint64_t fadeLength();

    mixer::System system_;
    mixer::Channel music_;
    mixer::Channel lastEffect_;
    std::vector<mixer::Sound> sounds_;
    mixer::ChannelGroup groups_[kSoundGroupCount];
    std::map<std::string, mixer::Sound> table_;
    std::vector<std::string> fileNames_;
    std::set<std::string> unreadable_;  // the sounds whose file failed at their play, named once
    float musicVolume_ = 0.7f;
    float effectVolume_ = 0.7f;
    bool loaded_ = false;
    bool offline_ = false;
    bool frameClock_ = false;
    double pendingFrames_ = 0.0;
    int offlineRate_ = 48000;
};
