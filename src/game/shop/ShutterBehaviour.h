#pragma once
// The shutter over a shop, a child of the shop in its group "Shutter". It
// hangs rolled up and unseen while the shop is open; it comes down for a
// maintenance closure (the maintenance shutter of the shop's width) and
// rolls back at 23:00; and it comes down before a sale, which completes
// only once it is down: the shop's plots turn empty and half its price,
// rounded down, comes back.

#include "ecs/Component.h"

class EconomyComponent;

class ShutterBehaviour : public Component<ShutterBehaviour> {
public:
    static constexpr std::string_view kName = "ShutterBehaviour";
    explicit ShutterBehaviour(Entity& owner) : Component(owner) {}

    bool maintenanceClosing = false;  // set when maintenance closes the shop
    bool down = false;
    bool sellRequested = false;

    // The shop it hangs over, while both live; else null.
    Entity* shop() const;
    // Starts the sale: the shop closes and the shutter comes down. False
    // when a sale is under way already.
    bool requestSale();
    // The shutter's animation has run to its end (or it has none to run).
    bool finished() const;
    // A repaired shop opens at once: a maintenance shutter rolls back up
    // without waiting for the night.
    void liftAfterRepair();
    // Comes down over the shop and stays down: the shop closes.
    void comeDown();

    void init();
    void update();
};

// The shutter hanging over `shop`, or null.
ShutterBehaviour* shutterOf(Entity& shop);
