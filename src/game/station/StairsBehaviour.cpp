#include "game/station/StairsBehaviour.h"

#include <algorithm>

#include "ecs/EntityInfo.h"
#include "game/station/StationRecord.h"
#include "level/Levels.h"

void StairsBehaviour::init() {
    const EntityHandle& self = owner().info().handle;
    if (!self.level || self.level == Levels::instance().defaultLevel || registered_) return;
    const Transform& t = dependency<Transform>();
    // The lower end lies right of the foot of the picture and the upper end
    // left of its head: stairs rise to the left.
    lowerEnd_ = {t.trans.x + t.sca.x + 0.25f, t.trans.y - t.sca.y - 0.25f, 0, 0};
    upperEnd_ = {t.trans.x - t.sca.x - 0.25f, t.trans.y + t.sca.y + 0.25f, 0, 0};
    StationRecord& record = stationTable().lookup(StationTable::keyOf(owner()));
    record.navigation.floors[floorKey(t.trans.y)].push_back(self);
    record.navigation.dirty = true;
    registered_ = true;
}

void StairsBehaviour::exit() {
    if (!registered_) return;
    registered_ = false;
    // At teardown the record may be gone already: never enter a new one.
    StationRecord* record = stationTable().find(StationTable::keyOf(owner()));
    if (!record) return;
    auto floor = record->navigation.floors.find(floorKey(dependency<Transform>().trans.y));
    if (floor == record->navigation.floors.end() || floor->second.empty()) return;
    const int32_t id = owner().info().handle.id;
    std::erase_if(floor->second, [id](const EntityHandle& h) { return h.id == id; });
    record->navigation.dirty = true;
}
