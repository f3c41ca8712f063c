#pragma once
// The game's own software mixer: sounds held as 16-bit samples in their file's
// channel count and rate (converted to stereo at the output rate as they are
// mixed), long sounds read from their file only while a channel plays them,
// up to `maxChannels` playing channels, channel groups under one master group,
// volumes that multiply (channel x group x master), pause, loops, and fades and
// delays placed sample-exactly on a DSP clock that counts output frames.
//
// Channels, groups and sounds are small handles. A handle stays safe to use
// after what it names has gone: the call then returns InvalidHandle and does
// nothing. A slot that is reused gets a new generation, so an old handle never
// reaches the sound that now plays there.
//
// Threads: every call takes the mixer's one lock for a few operations; the
// audio device's thread takes the same lock for the time it needs to mix one
// buffer. No call but waitForClock waits on the device, and the device waits
// on nothing but those short sections, unless the game holds it (holdOutputAt).

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace mixer {

enum class Result { Ok, InvalidHandle, InvalidParam, NotReady, FileError, NoFreeChannel };

// Loop or play once. A channel starts with Default.
enum class Mode { Default, LoopNormal };

// Where the mixed frames go.
enum class Output {
    Device,   // the SDL audio device; without one the clock follows real time on update()
    Offline,  // no device: render() mixes on demand (tests, tools)
};

class System;

class Sound {
public:
    Sound() = default;
    Result release();
    // In frames of the sound's own rate.
    Result getLength(uint64_t& frames) const;
    // The rate and channel count its samples are held in.
    Result getFormat(int& rate, int& channels) const;
    bool valid() const;

private:
    friend class System;
    System* system_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

class ChannelGroup {
public:
    ChannelGroup() = default;
    Result setPaused(bool paused);
    Result getPaused(bool& paused) const;
    Result setVolume(float volume);
    Result getVolume(float& volume) const;
    // Stops every channel in the group.
    Result stop();
    // Its channels move to the master group. The master group cannot be released.
    Result release();
    Result getDSPClock(uint64_t* own, uint64_t* parent) const;
    bool valid() const;
    bool operator==(const ChannelGroup& o) const = default;

private:
    friend class System;
    friend class Channel;
    System* system_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

class Channel {
public:
    Channel() = default;
    Result setPaused(bool paused);
    Result getPaused(bool& paused) const;
    Result setVolume(float volume);
    Result getVolume(float& volume) const;
    // True while the channel has not ended, paused or not. False, with
    // InvalidHandle, once it has.
    Result isPlaying(bool& playing) const;
    Result stop();
    Result setMode(Mode mode);
    // -1 loops forever, 0 plays once, n repeats n more times (with LoopNormal).
    Result setLoopCount(int count);
    Result setChannelGroup(const ChannelGroup& group);
    Result getChannelGroup(ChannelGroup& group) const;
    // The channel's and its parent's clocks, in output frames. Every group
    // hangs from the master, whose clock is the mixer's.
    Result getDSPClock(uint64_t* own, uint64_t* parent) const;
    // The channel's gain is linear between fade points (on the parent clock),
    // and holds the first point's value before it and the last one's after.
    Result addFadePoint(uint64_t clock, float volume);
    Result removeFadePoints(uint64_t from, uint64_t to);
    // The fade gain the points give at `clock` (1 without points).
    Result getFadeGain(uint64_t clock, float& gain) const;
    // Silent until `start` (0: now); at `end` (0: never) the channel stops
    // when `stopChannels`, or else pauses.
    Result setDelay(uint64_t start, uint64_t end, bool stopChannels);
    // Position in frames of its sound (at the sound's own rate).
    Result getPosition(uint64_t& frame) const;
    Result getSystemObject(System*& system) const;
    bool operator==(const Channel& o) const = default;

private:
    friend class System;
    template <class F>
    Result call(F&& f) const;
    System* system_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

class System {
public:
    System();
    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // `sampleRate` is asked of the device (which may choose another) and is
    // the rate of Offline output. Device output falls back to a silent clock
    // when SDL has no audio device; deviceOpen() tells which.
    Result init(int maxChannels, Output output = Output::Device, int sampleRate = 48000);
    // Closes the device and forgets every sound, group and channel; their
    // handles fail from then on.
    Result close();
    bool initialised() const;
    bool deviceOpen() const;
    // SDL's reason when the device could not be opened.
    std::string deviceError() const;

    Result getSoftwareFormat(int& sampleRate) const;
    Result getMasterChannelGroup(ChannelGroup& group);
    Result createChannelGroup(ChannelGroup& group);
    // Reads a WAV file; `why` gets the reason when it is refused. A sound
    // longer than the on-demand length is checked now and its samples
    // dropped: playSound reads the file again when no channel holds it, and
    // update() lets it go once no channel plays it.
    Result createSound(const std::string& path, Sound& sound, std::string* why = nullptr);
    // From frames already in the output format (interleaved stereo 16-bit).
    Result createSoundFromFrames(const int16_t* stereo, uint64_t frames, Sound& sound);
    // From 16-bit frames of one or two channels at a rate up to the output's.
    Result createSoundFromSamples(const int16_t* samples, uint64_t frames, int channels, int rate, Sound& sound);
    // Sounds longer than this many seconds are held only while they play
    // (the music); shorter ones stay from load to release.
    static constexpr double kOnDemandSeconds = 20.0;
    void setOnDemandSeconds(double seconds);
    // From then on createSound checks a shorter sound too and drops its
    // samples: the first playSound reads it again, and from there on it
    // stays like any short sound. What is never played is never held.
    void setReadOnFirstPlay(bool later);
    // The bytes of samples held now, and the part of them held for the long
    // sounds read on demand (let go once no channel plays them).
    uint64_t heldBytes(uint64_t* onDemand = nullptr) const;
    // A null group plays in the master group. An on-demand sound that no
    // channel holds is read from its file here: FileError (with `why`) when
    // it can no longer be read.
    Result playSound(const Sound& sound, const ChannelGroup* group, bool paused, Channel& channel,
                     std::string* why = nullptr);

    // Once per game frame. It lets go of the samples of on-demand sounds no
    // channel plays any more; with the silent fallback it also advances the
    // clock by the real time since the last call.
    Result update();
    // Offline only: mixes `frames` stereo frames into `out` (2 x frames floats).
    Result render(float* out, int frames);
    // Offline only: `frames` frames pass as render() would pass them (every
    // channel's position, loops, fades, delays and end move on alike), but
    // nothing is mixed: for a game that keeps its sounds in step with its
    // frames while nobody listens.
    Result advance(int frames);

    Result getDSPClock(uint64_t& clock) const;
    int playingChannels() const;

    // Device output only (NotReady otherwise): the device mixes up to the
    // clock `clock` and waits there, mid-buffer if need be, until the hold
    // moves on; a clock already passed holds it where it is (0: now).
    // kNoHold lets it run free again, and so does close(). A
    // sound started while the device waits at the hold begins exactly at
    // the hold. With a device that takes buffers as fast as they come (SDL's
    // disk driver without its delay) the game's frames then set the pace
    // of the sound, frame by frame.
    static constexpr uint64_t kNoHold = std::numeric_limits<uint64_t>::max();
    Result holdOutputAt(uint64_t clock);
    // Waits until the device has mixed up to `clock`: Ok once it has;
    // NotReady without a device, when a hold short of `clock` stops it, or
    // when `timeoutSeconds` pass first.
    Result waitForClock(uint64_t clock, double timeoutSeconds);

    struct Impl;

private:
    friend class Sound;
    friend class ChannelGroup;
    friend class Channel;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mixer
