#pragma once
// An entity's own sound, such as a train's arrival or a building site: the
// track, how loud and whether it loops. The sound manager starts it paused
// (playComponentSound) and the owner's behaviour unpauses it when it is due.
// When its entity goes, a one-shot sound is left to end by itself; a looping
// one (a train's running) stops, or it would play on for ever with nobody to
// stop it.

#include <string>

#include "audio/mixer/Mixer.h"
#include "ecs/Component.h"

class SoundComponent : public Component<SoundComponent> {
public:
    static constexpr std::string_view kName = "SoundComponent";
    explicit SoundComponent(Entity& owner) : Component(owner) {}

    std::string trackName_;  // the file name with its extension, "SFX_TrainArrive.wav", as the table keys it
    float vol_ = 1.0f;       // times the effect volume
    bool loop_ = false;
    mixer::Channel channel;  // the one last started for it; none at first

    void exit() {
        if (loop_) channel.stop();
    }

    // The settings only: a copy has not started a sound yet.
    static constexpr auto kFields =
        fieldList(field("trackName_", &SoundComponent::trackName_), field("vol_", &SoundComponent::vol_),
                  field("loop_", &SoundComponent::loop_));
};
