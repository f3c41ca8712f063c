#pragma once
// The lease panel of the day's end. The result card's button raises it from
// below the view with today's prices (one of its first eight leases may come
// free); the player chooses leases on its buttons, the total shows at the
// top (in red while the purse is short), and the tick pays, starts the
// chosen leases, sends the panel back down and leads on to the next day.

#include <functional>
#include <string>

#include "ecs/Entity.h"
#include "script/ScriptBase.h"
#include "script/ScriptComponent.h"

class Button;
struct Lease;
struct TextDetails;

// Days 3 and 7 end with the cut scene that opens the next station (it comes
// with the tutorial's scenes). When it is set, on those days the tick hands
// the button to it instead of changing scene, and the sunk panel leaves the
// next day to it; unset, those days end as every other.
struct LeasePanelHooks {
    std::function<void(int daysPlayed, Button& tick)> stationUnlockCutScene;
    // True while that cut scene is on the screen: the result card's button
    // under it raises no second panel.
    std::function<bool()> cutSceneShowing;
};
LeasePanelHooks& leasePanelHooks();
// Whether the day just played ends with the station-unlock cut scene.
bool unlockCutSceneDay(int daysPlayed);

// The lease button's text: the days left of a running lease ("1 Day",
// "2 Days"), else "$" and today's price.
std::string leaseButtonText(const Lease& lease);
// "$" and the amount with two decimals ("$3.50").
std::string priceText(double value);
// The total's line at the top of the panel.
std::string totalCostText(int total);
// The purse's line at the foot of the panel.
std::string purseText(float money);
// The panel's line between the purse and the tick ("LeaseHint"), empty in
// the game: what the tutorial asks for, and why a tick is refused; null
// when the panel has none.
TextDetails* leaseHint(Entity& panel);
// The lease number a lease button's data names, or -1 (with one line) when
// it names none of the shop types.
int leaseOfButton(const Button& button);
// Makes the lease of a lease button free, unless it is chosen already: the
// button then shows "Free" at full strength.
void makeButtonFree(Entity& button);

// A button of the lease panel, for the lease its data names.
class LeaseButtonBehaviour : public ScriptBase {
public:
    static constexpr const char* kScriptName = "LeaseButtonBehaviour";
    explicit LeaseButtonBehaviour(Entity& owner) : ScriptBase(owner, kScriptName) {}

    void Serialize(Json::Value& json) override { json["ScriptName"] = name; }
    void Deserialize(const Json::Value&) override {}
    void CopyFrom(const ScriptBase&) override {}
    // Its look, state and texts from the lease.
    void Init() override;
    void Exit() override {}
    void Update() override {}
};

// The panel itself: the total, and the panel's end once it has sunk.
class LeasePanelBehaviour : public ScriptBase {
public:
    static constexpr const char* kScriptName = "LeasePanelBehaviour";
    explicit LeasePanelBehaviour(Entity& owner) : ScriptBase(owner, kScriptName) {}

    static constexpr float kSpeed = 40.0f;
    static constexpr float kShownY = 2.0f;

    void Serialize(Json::Value& json) override { json["ScriptName"] = name; }
    void Deserialize(const Json::Value&) override {}
    void CopyFrom(const ScriptBase&) override {}
    void Init() override;
    void Exit() override {}
    void Update() override;
};

// The view's lower edge, where the panel rises from and sinks back to.
float viewLowerEdge();
// The lease panel now up, or none.
EntityHandle& openLeasePanel();

namespace shopactions {
// "CheckSpawnLease": the result card's button raises the lease panel.
void checkSpawnLease(Button& button);
// "ToggleLease": chooses or drops the lease the data names.
void toggleLease(Button& button);
// "ConfirmLease": pays the total and lets the panel go, when the purse can.
void confirmLease(Button& button);
}  // namespace shopactions
