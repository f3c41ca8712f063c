#pragma once
// Who an entity is: its name, the archetype it was made from, and its own
// handle. Every entity has one, first in its chain and last to go; it is
// never copied, so copies keep their own id, name and handle.

#include <string>

#include "ecs/Component.h"

class EntityInfo : public Component<EntityInfo> {
public:
    static constexpr std::string_view kName = "EntityInfo";
    explicit EntityInfo(Entity& owner) : Component(owner) {}

    std::string archetypeName;  // "mouse", "Player", ...
    std::string name;           // archetype name followed by the id for instances, e.g. Player17
    EntityHandle handle;        // scene, level and list position filled in by createEntity

    // A file renames the entity after its archetype even when it gives no
    // "archetypename": the name always ends in the entity's own id.
    void read(const Json::Value& json) {
        readFields(*this, json);
        name = archetypeName + std::to_string(handle.id);
    }
    void copyTo(EntityInfo& other) const {
        copyFields(*this, other);
        other.name = name;
    }

    static constexpr auto kFields = fieldList(field("archetypename", &EntityInfo::archetypeName));
};
