#pragma once
// A train: it rolls in from the left, stops at its station, collects the
// fares of the riders who boarded while it stood there, waits, departs to
// the right and is gone beyond the right edge. A train marked for breakdown
// stops once fully in view, smokes and blinks until the player pays for its
// repair with the "RepairTrain" button over it.

#include "core/FieldList.h"
#include "ecs/Component.h"
#include "ecs/Transform.h"
#include "script/ScriptComponent.h"

class TrainBehaviour : public Component<TrainBehaviour, Transform> {
public:
    static constexpr std::string_view kName = "TrainBehaviour";
    explicit TrainBehaviour(Entity& owner) : Component(owner) {}

    float maxTimer_ = 5.0f;  // seconds between departure pushes
    bool reachedStation_ = false;
    bool minusPopulation_ = false;  // fares collected, departing
    bool peakHr_ = false;           // kept with the component; nothing reads it
    bool broken = false;
    bool breakdownMarked = false;
    EntityHandle smoke;
    EntityHandle station;  // the StationBehaviour that sent it
    EntityHandle repairButton;
    double phaseStart = 0.0, phaseLength = 0.0;
    double blinkStart = 0.0, blinkLength = 0.0;

    static constexpr auto kFields = fieldList(
        field("maxTimer_", &TrainBehaviour::maxTimer_).within(0, 3600), field("reachedStation_", &TrainBehaviour::reachedStation_),
        field("minusPopulation_", &TrainBehaviour::minusPopulation_), field("peakHr_", &TrainBehaviour::peakHr_));

    void update();
    // Back on the move after a breakdown.
    void repair();
    // Taken off the line at the day's end: the train, its smoke and its
    // repair button go at the end of the frame, and until then the train
    // does nothing more (no arrival, no fares, no departure).
    void retire();
    bool retired() const { return retired_; }

private:
    bool retired_ = false;
    void blink();
    void breakDown();
    void depart();
    void collect();
};

// On the "RepairTrain" button: the broken train it repairs.
class SmokeBehaviour : public Component<SmokeBehaviour> {
public:
    static constexpr std::string_view kName = "SmokeBehaviour";
    explicit SmokeBehaviour(Entity& owner) : Component(owner) {}

    EntityHandle train;
};

// The decorative train of the outside view: it stops at three places for
// three seconds each and leaves to the right.
class SOutTrainBehaviour : public ScriptBase {
public:
    static constexpr const char* kScriptName = "SOutTrainBehaviour";
    explicit SOutTrainBehaviour(Entity& owner) : ScriptBase(owner, kScriptName) {}

    float stops[4] = {-44.0f, 1.0f, 47.0f, 10000.0f};
    int index = 0;
    double waitStart = 0.0, waitLength = 0.0;

    void Serialize(Json::Value& json) override { json["ScriptName"] = kScriptName; }
    void Deserialize(const Json::Value&) override {}
    void CopyFrom(const ScriptBase&) override {}
    void Init() override;
    void Exit() override {}
    void Update() override;
};

class Button;
namespace actions {
void repairTrain(Button& button);
void addTrain(Button& button);
void increaseFare(Button& button);
void decreaseFare(Button& button);
void increaseTrainCap(Button& button);
}  // namespace actions
