#include "game/incidents/IncidentTable.h"

#include <cstdio>

#include "core/Random.h"
#include "game/basics/IncidentKind.h"

namespace {
// a / b per kind: the nuisances cost a little happiness for as long as
// they run, the boss's visit and the upgrade please a little, the bought
// events please in proportion to their price.
struct Ratio {
    float a, b;
};
constexpr Ratio kEffects[] = {
    {-10, 500}, {-10, 500}, {-10, 500}, {-10, 400},
    {10, 100},  {10, 100},  {0, 1},  // the grant pleases the purse, not the passengers
    {10, 20},   {10, 20},   {10, 10},   {10, 1},
};
}  // namespace

float incidents::effectValue(int kind) {
    if (kind < 0 || kind >= int(std::size(kEffects))) return 0.0f;
    return kEffects[kind].a / kEffects[kind].b;
}

incidents::Draw incidents::drawNext() {
    Draw d;
    d.kind = int(randomBelow(incidentkinds::kRandom));
    d.delay = 90.0 + double(randomBelow(31));
    return d;
}

std::string incidents::priceText(double amount) {
    char text[64];
    std::snprintf(text, sizeof text, "$%.2f", amount);
    return text;
}
