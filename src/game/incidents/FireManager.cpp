/*
 * Starts, spreads and puts out the fires of one station scene, keeping their state in the
 * controller's `fire` member. StartFire enters a plot in `burning`, closes it and hangs the repair
 * button and the flames on it; spreadFires, called from the controller's Update, feeds the
 * neighbours of each overdue fire back into StartFire. stopSpreading leaves a fire in `burning`
 * but keeps it from catching others, and putOut takes it out. An entry in `burning`, by entity id,
 * is what counts as being on fire, and putOut frees the incident kind once that map is empty.
 */
#include "game/incidents/FireManager.h"

#include <functional>
#include <string>

#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "game/basics/IncidentKind.h"
#include "game/incidents/IncidentTable.h"
#include "game/incidents/LocalGameController.h"
#include "game/shop/BlockBehaviour.h"
#include "game/shop/EconomyComponent.h"
#include "game/shop/ShopTypes.h"
#include "graphics/FontComponent.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/ObjectFactory.h"
#include "level/Spawn.h"

namespace {
// Null when the plot has no EconomyComponent, or when its row is gone or carries no
// BlockBehaviour; a fire there does not spread.
BlockBehaviour* rowOf(Entity& plot) {
    if (!plot.has<EconomyComponent>()) return nullptr;
    const EntityHandle& row = plot.get<EconomyComponent>().row;
    return alive(row) && row.entity->has<BlockBehaviour>() ? &row.entity->get<BlockBehaviour>() : nullptr;
}

bool listed(const std::vector<EntityHandle>& list, const Entity& e) {
    const int32_t id = const_cast<Entity&>(e).info().handle.id;
    for (const EntityHandle& h : list)
        if (alive(h) && h.id == id) return true;
    return false;
}

// A child of `archetype` in `group` of the plot, placed relative to it.
// A marker hung on the burning plot at `relPos`, filled by `fill` before it
// starts; without its archetype the fire burns without it.
void attachMarker(Entity& plot, const char* archetype, const char* group, Vec4 relScale, Vec4 relPos,
                  const std::function<void(Entity&)>& fill) {
    const EntityHandle& at = plot.info().handle;
    if (!at.scene) return;
    spawn(archetype, at.scene->name, [&](Entity& e) {
        // The world position is set here as well as the relative one below, so the marker has a
        // place even without a RelativeTransform.
        const Vec4& p = plot.get<Transform>().trans;
        e.get<Transform>().trans = {p.x + relPos.x, p.y + relPos.y, p.z + relPos.z, 0.0f};
        attachChild(plot, e, group);
        if (e.has<RelativeTransform>()) {
            RelativeTransform& r = e.get<RelativeTransform>();
            r.relsca = relScale;
            r.reltrans = relPos;
        }
        fill(e);
    });
}

// The "EventTimer" group is the countdown that repairs::startTimer hangs on the plot, so it goes
// together with the button and the flames.
void removeMarkers(Entity& plot) {
    if (!plot.has<ParentComponent>()) return;
    ParentComponent& p = plot.get<ParentComponent>();
    for (const char* group : {"FireEvent", "FireAnimEvent", "EventTimer"}) p.removeGroup(group);
}
}  // namespace

bool FireManager::isBurning(const Entity& plot) const {
    return burning.count(const_cast<Entity&>(plot).info().handle.id) != 0;
}

FireState* FireManager::stateOf(const Entity& plot) {
    auto it = burning.find(const_cast<Entity&>(plot).info().handle.id);
    return it == burning.end() ? nullptr : &it->second;
}

FireNeighbours fireNeighbours(const BlockBehaviour& row, int index, int width) {
    FireNeighbours n;
    // With index 3 and width 2 the left search tries 2, 1, 0 and the right one starts at 5, past
    // the fire's own units. A width below 1 counts as 1, or the right search would begin on the
    // burning entry itself.
    for (int j = index - 1; j >= 0 && n.left < 0; --j)
        if (Entity* p = row.plot(j); p && !isStairsPlot(*p)) n.left = j;
    for (int j = index + (width < 1 ? 1 : width); j < row.plotCount() && n.right < 0; ++j)
        if (Entity* p = row.plot(j); p && !isStairsPlot(*p)) n.right = j;
    return n;
}

double fire::repairCost(Entity& plot) {
    if (isEmptyPlot(plot) || !plot.has<EconomyComponent>()) return 2.0;
    return 0.1 * plot.get<EconomyComponent>().cost_;
}

void fire::StartFire(LocalGameController& c, Entity& plot) {
    FireManager& f = c.fire;
    // A plot that burns already keeps its state, so a second fire reaching it does not restart its
    // spread clock.
    if (f.isBurning(plot) || !plot.has<EconomyComponent>() || isStairsPlot(plot)) return;
    f.burning[plot.info().handle.id] = {plot.info().handle, gameNow(), f.spreadInterval, true};
    ++c.firesCaught;
    // Filled only while empty and kept until putOut or endOfDay clears it. The plot is in
    // `burning` by now, so the isBurning test leaves it out of this list.
    if (f.affected.empty())
        if (BlockBehaviour* row = rowOf(plot))
            for (const EntityHandle& h : row->plots) {
                if (!alive(h) || isEmptyPlot(*h.entity) || isStairsPlot(*h.entity)) continue;
                if (listed(c.shopsUnderMaintenance, *h.entity) || listed(c.shopsUnderRepair, *h.entity) ||
                    f.isBurning(*h.entity))
                    continue;
                f.affected.push_back(h);
            }
    plot.get<EconomyComponent>().Close();
    attachMarker(plot, "RepairFire", "FireEvent", {2, 2, 0, 0}, {0, 0, -0.2f, 0}, [&](Entity& button) {
        if (button.has<FontComponent>() && !button.get<FontComponent>().records.empty())
            button.get<FontComponent>().records.front().text = incidents::priceText(repairCost(plot));
    });
    attachMarker(plot, "Fire", "FireAnimEvent", {4, 3, 0, 0}, {0, -1, -1, 0}, [](Entity& flames) {
        if (flames.has<Sprite>()) flames.get<Sprite>().layerName = "Shops";
    });
}

void fire::spreadFires(LocalGameController& c) {
    const double t = gameNow();
    // Due fires are gathered first, since StartFire adds entries to the map this loop walks.
    std::vector<EntityHandle> due;
    for (auto it = c.fire.burning.begin(); it != c.fire.burning.end();) {
        FireState& s = it->second;
        if (!alive(s.shop)) {  // the plot went with its scene
            it = c.fire.burning.erase(it);
            continue;
        }
        // An interval of 10 begun at 100 comes due on the first update after 110, and the next one
        // counts from that update, not from 110.
        if (s.spreading && t - s.start > s.interval) {
            due.push_back(s.shop);
            s.start = t;
            s.interval = c.fire.spreadInterval;
        }
        ++it;
    }
    for (const EntityHandle& h : due) {
        if (!alive(h)) continue;
        BlockBehaviour* row = rowOf(*h.entity);
        if (!row) continue;
        const int index = row->indexOf(*h.entity);
        if (index < 0) continue;
        const FireNeighbours n = fireNeighbours(*row, index, h.entity->get<EconomyComponent>().size());
        for (int j : {n.left, n.right})
            if (Entity* p = j >= 0 ? row->plot(j) : nullptr) StartFire(c, *p);
    }
}

void fire::stopSpreading(LocalGameController& c, Entity& plot) {
    if (FireState* s = c.fire.stateOf(plot)) s->spreading = false;
}

void fire::putOut(LocalGameController& c, Entity& plot) {
    if (!c.fire.isBurning(plot)) return;
    // Erased first, so the empty() test below tells whether this was the last fire.
    c.fire.burning.erase(plot.info().handle.id);
    if (plot.has<EconomyComponent>() && !isEmptyPlot(plot)) plot.get<EconomyComponent>().closed = false;
    removeMarkers(plot);
    if (!c.fire.burning.empty()) return;
    c.fire.affected.clear();
    if (!c.eventFree[int(Incident::Fire)]) c.freeKind(int(Incident::Fire));
}
