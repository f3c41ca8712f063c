#pragma once
// A passenger. It enters at an edge of the station, picks a shop that suits
// its kind or else the platform, finds its way over the floors and stairs,
// shops, waits on the platform and boards a train; when the platform is
// full it wanders off angrily and tries again. A small state machine drives
// it (the table is shared by every passenger and built once):
//
//   6 just created -> 1 travel between floors -> 3 in a shop | 4 on the platform
//   0 pause (re-choose the platform), 2 platform full: wander, 5 go to a road vehicle
//
// Everything a passenger points at (its station, its shop, its emote, the
// waiting vehicle) is a checked handle; a destination is valid only while
// its shop or station is still listed in the passenger's record.

#include <map>
#include <string>
#include <vector>

#include "core/Vec4.h"
#include "ecs/Component.h"
#include "ecs/Transform.h"
#include "game/basics/StateMachine.h"
#include "game/station/StationRecord.h"
#include "script/ScriptComponent.h"

class WalkerAI;

// What one passenger kind looks like and where it likes to shop.
struct PassengerKind {
    const char* walk;
    const char* idle;
    std::vector<int> shops;  // shop type ids, in order of preference
};
// Kinds 0 .. 8; null for any other number.
const PassengerKind* passengerKind(int kind);

// Where a passenger is heading: a shop or a station of its record.
struct Destination {
    enum class Kind { None, Shop, Station };
    Kind kind = Kind::None;
    EntityHandle entity;
    int shopType = 0;  // the record's key of a shop
};

class WalkerAI : public Component<WalkerAI, Transform> {
public:
    static constexpr std::string_view kName = "WalkerAI";
    explicit WalkerAI(Entity& owner);

    enum State : int { Pause = 0, Travel = 1, Wander = 2, Shop = 3, Platform = 4, Vehicle = 5, Created = 6 };

    StateMachine<WalkerAI> machine{Created};
    Vec4 target;
    const std::vector<Vec4>* path = nullptr;  // a route of the record's navigation; valid while pathVersion is current
    int pathLength = 0;
    int pathIndex = 0;
    int pathVersion = 0;
    int step = 0;
    double waitStart = 0.0;
    double waitLength = 3.0;
    bool arrived = false;
    bool boarded =
        false;  // the passenger left (a train, a vehicle, the day's end); its entity goes at the end of the frame
    Destination destination;
    int kind = 9;
    int shopCursor = 0;
    EntityHandle emote;  // EmoteBase entity

    void update();
    void exit();
    // The day is over: the passenger leaves at the end of the frame and does
    // nothing more before then. It gives nothing back: the day's reset
    // clears the counts it held.
    void sendHome();

    // The record of the passenger's scene (entered when absent), or, for
    // teardown and reports, only when it exists.
    StationRecord& record();
    StationRecord* existingRecord();
    // Whether the destination still names a listed shop or station; an
    // invalid one clears itself.
    bool destinationValid();
    // Lets go of the destination: a shop gets its place back; a station
    // needs nothing (choosing the platform took no place).
    void releaseDestination();
    Entity* destinationEntity();

private:
    RecordRef record_;
};

// The table every passenger's machine runs on.
const StateTable<WalkerAI>& walkerStates();

// Starts a passenger made by the station: kind, speed (units per second),
// its walking animation, and its first state (no onEnter).
void startPassenger(Entity& passenger, int kind, float speed);

bool findShop(WalkerAI& walker);
bool findPlatform(WalkerAI& walker);
// Shows emote `index` (0 "AIHappy", 1 "AIAngry", 2 "AIShop") over the
// passenger unless the scene shows its most of that emote already.
bool showEmote(int index, WalkerAI& walker);

// Emotes shown now and the most allowed, per (level, scene) and emote.
struct EmoteLimits {
    int shown[4] = {0, 0, 0, 0};
    int maximum[4] = {25, 15, 10, 5};
};
using EmoteLimitTable = std::map<StationKey, EmoteLimits>;
EmoteLimits& emoteLimits(const StationKey& scene);
// Every scene's counts back to none, as a new game starts.
void clearEmoteLimits();

// A mood bubble over a passenger, following it until its time is up.
class EmoteBehaviour : public ScriptBase {
public:
    static constexpr const char* kScriptName = "EmoteBehaviour";
    explicit EmoteBehaviour(Entity& owner) : ScriptBase(owner, kScriptName) {}

    int slot = 0;
    int kind = 0;
    EntityHandle ownerHandle;  // the passenger
    float lifeTime_ = 2.0f;    // seconds of game time a bubble stays
    double shownAt = 0.0;
    bool counted = false;  // holds a place in its scene's count

    void Serialize(Json::Value& json) override;
    void Deserialize(const Json::Value& json) override;
    void CopyFrom(const ScriptBase& source) override;
    void Init() override;
    void Exit() override;
    void Update() override;
    // Gives back its place in the scene's count.
    void release();
};
