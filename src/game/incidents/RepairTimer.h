#pragma once
// A paid repair's countdown: the clock badge "EventTimer" hanging from the
// shop as its child "EventTimer", counting whole seconds of game time down
// on its text. At 0 the repair is done: a shop closed for maintenance or by
// the power trip opens again, a fire goes out.

#include "ecs/Component.h"
#include "ecs/Transform.h"

class LocalGameController;

class EventTimerBehaviour : public Component<EventTimerBehaviour, Transform> {
public:
    static constexpr std::string_view kName = "EventTimerBehaviour";
    explicit EventTimerBehaviour(Entity& owner) : Component(owner) {}

    int remaining = 0;  // whole seconds
    double lastTick = 0.0;
    double duration = 0.0;
    bool activated = false;  // counting; a repair nothing asked for never counts

    void update();
    void read(const Json::Value&) {}  // a timer is only ever made by a repair
    void write(Json::Value& json) const;
    void copyTo(EventTimerBehaviour&) const {}

    // The shop it counts for, while both live; else null.
    Entity* shop() const;
    void show();
};

namespace repairs {
// The badge on the shop with `seconds` to go; null when the archetype
// "EventTimer" is missing (then the repair ends at once, as it is paid).
EventTimerBehaviour* startTimer(Entity& shop, int seconds);
// The repair of `shop` is done, whatever kind it was: its timer goes and it
// opens again (a fire goes out); the last repair of a kind frees the kind.
void finish(LocalGameController& controller, Entity& shop);
// Which repair list holds the shop: 1 maintenance, 3 power trip, 2 on fire,
// -1 none.
int repairKindOf(LocalGameController& controller, const Entity& shop);
}  // namespace repairs
