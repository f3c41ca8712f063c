#pragma once
// The fires of one station scene. A fire takes a plot of a shop row (a
// built shop or an empty plot), closes it and, every spread interval while
// nobody has paid to put it out, catches the nearest plots to its left and
// right; the stairs between the plots never burn, the fire leaps them. A paid
// repair stops the spreading and puts the fire out when its timer runs out.

#include <cstdint>
#include <map>
#include <vector>

#include "ecs/Entity.h"

class BlockBehaviour;
class LocalGameController;

struct FireState {
    EntityHandle shop;
    double start = 0.0;  // game time the fire caught or last spread
    float interval = 10.0f;
    bool spreading = true;  // false once its repair is paid
};

struct FireManager {
    float spreadInterval = 10.0f;
    std::map<int32_t, FireState> burning;  // by the plot's entity id
    std::vector<EntityHandle> affected;    // the open shops of the row of the first fire

    bool isBurning(const Entity& plot) const;
    FireState* stateOf(const Entity& plot);
};

// The row entries a fire at entry `index` (of `width` units) catches next:
// the nearest entry to its left and the nearest at or past index + width
// that hold a plot other than the stairs; -1 where the row ends first.
struct FireNeighbours {
    int left = -1;
    int right = -1;
};
FireNeighbours fireNeighbours(const BlockBehaviour& row, int index, int width);

namespace fire {
// Sets the plot on fire (nothing when it burns already): closed, its repair
// button "RepairFire" as the child "FireEvent" and the flames "Fire" as the
// child "FireAnimEvent".
void StartFire(LocalGameController& controller, Entity& plot);
// Every fire whose interval has run out catches its neighbours.
void spreadFires(LocalGameController& controller);
// The repair of a fire ran out: the plot opens again and its markers go;
// the last fire out frees the fire event and takes its effect back.
void putOut(LocalGameController& controller, Entity& plot);
// A repair was paid: the plot stops spreading.
void stopSpreading(LocalGameController& controller, Entity& plot);
// What a fire's repair costs: a tenth of the shop's cost, 2 on an empty plot.
double repairCost(Entity& plot);
}  // namespace fire
