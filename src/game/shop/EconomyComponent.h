#pragma once
// A plot of a shop row and, for a built shop, its business: what a visit
// earns, what the shop cost, how many passengers it takes at once, and its
// state (in a combo, closed, leased, boosted by a festival). A built shop
// enters its scene's station record at init, so that passengers can choose
// it, and leaves it again at exit; an empty plot, a prototype or a shop
// still carried on the cursor never enters.

#include <cstdint>

#include "ecs/Component.h"
#include "ecs/Transform.h"

class EconomyComponent : public Component<EconomyComponent, Transform> {
public:
    static constexpr std::string_view kName = "EconomyComponent";
    explicit EconomyComponent(Entity& owner) : Component(owner) {}

    double moneyPerEntry_ = 1.0;
    double comboModifer_ = 1.0;  // while the shop is in a combo
    double eventModifer_ = 1.0;  // while a festival boosts it
    double cost_ = 0.0;
    int32_t size_ = 0;  // plot units; 0: from the picture's proportion (see size())
    int32_t shopid_ = 0;
    int32_t capacity_ = 5;

    uint8_t inCombo = 0;  // how many combos the shop takes part in
    int users = 0;        // passengers inside or on their way
    int takings = 0;      // what its visits have paid since it was built
    bool listed = false;  // set by whoever builds the shop, before its init
    bool closed = false;  // maintenance, fire, a lapsed lease, a sale under way
    bool leased = false;  // its type's lease runs (the lease manager keeps it)
    bool festivalBoost = false;
    EntityHandle row = EntityHandle::none();  // the plot row it stands in, set by the row

    // size_, or when it is not set the scale's proportion truncated
    // (a unit is 9 x 7, so a shop of N units is 9N : 7); at least 1.
    int size() const;
    // What one completed visit earns: the price with the combo's and the
    // festival's factors, truncated; 0 while closed.
    int saleAmount() const;
    // A completed visit: the takings go to the purse, a coin rises over the
    // shop. What it earned: saleAmount(), or 0 while closed.
    int sale();
    // Closed by maintenance or fire; passengers skip it.
    void Close() { closed = true; }
    // The end of a repair: its repair markers go, it looks open again and is
    // open, for a tenth of its cost. False, changing nothing, when the purse
    // cannot pay.
    bool EndRepair();
    bool inActiveCombo() const { return inCombo != 0; }
    bool registered() const { return registered_; }

    void init();
    void exit();

    // The ranges of the tuning values a shop's file may give: a price no
    // visit could pay, a negative cost or a shop wider than any row is refused.
    static constexpr auto kFields =
        fieldList(field("moneyPerEntry_", &EconomyComponent::moneyPerEntry_).within(0, 10000),
                  field("comboModifer_", &EconomyComponent::comboModifer_).within(0, 100),
                  field("eventModifer_", &EconomyComponent::eventModifer_).within(0, 100),
                  field("cost_", &EconomyComponent::cost_).within(0, 1000000),
                  field("size_", &EconomyComponent::size_).within(0, 64),
                  field("shopid_", &EconomyComponent::shopid_).within(0, 1000),
                  field("capacity_", &EconomyComponent::capacity_).within(0, 1000));

private:
    bool registered_ = false;
};

// The shop side of a passenger's visit (the station's shop hooks) answered
// by shops' EconomyComponents.
void joinShopsAndPassengers();
