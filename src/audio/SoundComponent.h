#pragma once
// An entity's own sound, such as a train's arrival or a building site: the
// track, how loud and whether it loops. The sound manager starts it paused
// (playComponentSound) and the owner's behaviour unpauses it when it is due.
// Destroying the component leaves a playing sound to end by itself.

#include <string>

#include "audio/mixer/Mixer.h"
#include "core/JsonRead.h"
#include "ecs/Component.h"

class SoundComponent : public Component<SoundComponent> {
public:
    static constexpr std::string_view kName = "SoundComponent";
    explicit SoundComponent(Entity& owner) : Component(owner) {}

    std::string trackName_;  // the file name with its extension, "SFX_TrainArrive.wav", as the table keys it
    float vol_ = 1.0f;       // times the effect volume
    bool loop_ = false;
    mixer::Channel channel;  // the one last started for it; none at first

    void write(Json::Value& json) const {
        json["trackName_"] = trackName_;
        json["vol_"] = json::floatValue(vol_);
        json["loop_"] = loop_;
    }
    void read(const Json::Value& json) {
        json::readString(json, "trackName_", trackName_);
        json::readFloat(json, "vol_", vol_);
        json::readBool(json, "loop_", loop_);
    }
    // The settings only: a copy has not started a sound yet.
    void copyTo(SoundComponent& other) const {
        other.trackName_ = trackName_;
        other.vol_ = vol_;
        other.loop_ = loop_;
    }
};
