#pragma once
// Building and selling. A click over a free span of a row (the row raises
// the BuiltEvent) builds the shop carried on the cursor there: it is paid
// for first, and only a paid shop is built. Selling brings the shop's
// shutter down, breaks its combos, and once the shutter is down turns its
// plots back into empty ones and refunds half its price.

#include <functional>
#include <string>

#include "ui/EventHandler.h"

class Button;
class Entity;

// What the tutorial hears of building: a shop of `archetype` was built at
// plot `first`; "BuildShop" asks to highlight `element`; a build button
// put a shop on the cursor; and whether a carried shop may go down over
// `first` of `row` at all (unset: anywhere it fits).
struct BuildTutorialHooks {
    std::function<void(const std::string& archetype, int first)> built;
    std::function<void(const std::string& element)> highlight;
    std::function<void(Entity& buildButton)> picked;
    std::function<bool(Entity& row, int first, const std::string& archetype)> allowed;
};
BuildTutorialHooks& buildTutorialHooks();

// The build handler, subscribed to the BuiltEvent once at start. The
// carried shop is built over the event's span of the event's row, when the
// span is still free, the archetype exists and the purse pays its cost;
// otherwise nothing changes and the shop stays on the cursor.
void buildCarriedShop(BuiltEvent event);
// Builds a shop of `archetype` over first .. last of `row` (a BlockBehaviour
// entity): pays, makes it with its shutter and information panel, lists it
// with its station, starts its opening and checks its combos. The shop, or
// null when nothing was built.
// A shop put back by a continued game is neither paid for again nor heard
// going up, and stands open at once.
enum class BuildKind { Bought, Restored };
Entity* buildShop(Entity& row, int first, int last, const std::string& archetype, BuildKind kind = BuildKind::Bought);
// Hangs a shop's shutter and its information panel under it, before its
// init: every shop has them, built or standing in its row from the start.
void fitShop(Entity& shop);

// Starts the sale of `shop`: its combos break and its shutter comes down
// (a shop without a shutter is sold at once). False when it is being sold.
bool sellShop(Entity& shop);
// The end of a sale: the shop's plots turn empty and ⌊cost⌋ / 2 comes back.
// The shop goes with its plot, once, at the end of the frame.
bool finishSale(Entity& shop);
// The shop a button of its information panel belongs to, or null.
Entity* shopAbove(Entity& entity);

namespace shopactions {
// "SellShop": sells the shop whose information panel holds the button.
void sellShop(Button& button);
// "BuildShop": the tutorial's highlight of the element named by the data.
void buildShop(Button& button);
}  // namespace shopactions
