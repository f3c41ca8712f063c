#include "game/station/StationRecord.h"

#include "ecs/EntityInfo.h"
#include "level/Level.h"

StationKey StationTable::keyOf(const Entity& entity) {
    const EntityHandle& h = const_cast<Entity&>(entity).info().handle;
    return {h.level ? h.level->name() : std::string(), h.scene ? h.scene->name : std::string()};
}

StationTable& stationTable() {
    static StationTable table;
    return table;
}
