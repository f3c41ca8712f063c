#pragma once
// The scene's agent for the day's incidents: on a station scene's
// controller entity, registered as its record's controller. It knows which
// kinds of incident run here (at most one random incident at a time), the
// shops closed for maintenance or by a power trip, the fires, the chief
// executive's visit, the bought events that stand in the scene (their
// stalls are the game controller's, GlobalGC::boughtStalls), and the
// happiness effect each running kind added to the station's record, so that
// the end of the event can take it back.

#include <array>
#include <functional>
#include <list>
#include <vector>

#include "ecs/Entity.h"
#include "game/incidents/FireManager.h"
#include "game/basics/IncidentKind.h"
#include "script/ScriptBase.h"
#include "script/ScriptComponent.h"

struct HappinessEffect;
struct StationRecord;

class LocalGameController : public ScriptBase {
public:
    static constexpr const char* kScriptName = "LocalGameController";
    static constexpr int kEventKinds = incidentkinds::kRandom;
    static constexpr int kEffectKinds = incidentkinds::kWithEffect;
    explicit LocalGameController(Entity& owner) : ScriptBase(owner, kScriptName) {}

    std::array<bool, kEventKinds> eventFree{true, true, true, true, true, true, true};
    std::vector<EntityHandle> shopsUnderMaintenance;  // Incident::Maintenance
    std::vector<EntityHandle> shopsUnderRepair;       // Incident::PowerTrip
    std::array<unsigned, kEffectKinds> effects{};     // the tag of each kind's effect, 0: none
    FireManager fire;

    bool visitPending = false;
    bool visitDone = false;
    EntityHandle visitor;  // the chief executive while he walks through
    int upgradeDay = -1;   // week day of the last capacity upgrade, -1: none
    int getaiDay = 0;
    EntityHandle getai;  // the stage, for three days
    bool superstarPending = false;
    double superstarStart = 0.0;
    double superstarDelay = 5.0;
    // The superstar has boarded today: the crowd's joy is taken back once.
    bool specialPassengerBoarded = false;
    // What the station went through this game, for the reports.
    int firesCaught = 0;
    int repairsFinished = 0;

    void Serialize(Json::Value& json) override { json["ScriptName"] = name; }
    void Deserialize(const Json::Value&) override {}
    void CopyFrom(const ScriptBase&) override {}
    void Init() override;
    void Exit() override;
    void Update() override;

    // The scene's record: null when the controller is in no scene.
    StationRecord* record();
    // Whether an incident of any kind runs here.
    bool anyRunning() const;
    // The kind's happiness effect joins the record's list.
    void addEffect(int kind);
    // A continued game: the kind's effect is the record's effect `tag`, as saved.
    void adoptEffect(int kind, unsigned tag);
    // The kind's effect leaves the list, when it is still there (a spent
    // effect the record dropped is not removed twice).
    void removeEffect(int kind);
    // The kind is over here: free again and its effect gone.
    void freeKind(int kind);
    // Midnight: repairs end, fires go out, the visitor leaves, and every
    // kind of incident may strike again tomorrow.
    void endOfDay();
    // The next day's first update.
    void newDay();
};

// Told of each event the player buys as it starts at a controller's station
// (the tutorial's guide talks about it).
std::function<void(LocalGameController&, int kind)>& boughtEventHook();

// The controller of the scene `entity` stands in, or null.
LocalGameController* controllerOf(const Entity& entity);
// The controller registered for the record, or null.
LocalGameController* controllerOf(StationRecord& record);
