#include "ecs/Entity.h"

#include <unordered_map>

#include "ecs/EntityInfo.h"

namespace {
int32_t entityIdCounter = 0;

// id -> entity of every live entity. Never destroyed: entities still alive
// when static objects are torn down unregister themselves into it.
std::unordered_map<int32_t, Entity*>& liveTable() {
    static auto* table = new std::unordered_map<int32_t, Entity*>();
    return *table;
}
}  // namespace

EntityHandle::EntityHandle() : id(entityIdCounter++) {}

int32_t peekNextEntityId() { return entityIdCounter; }

bool alive(const EntityHandle& handle) {
    if (!handle.entity) return false;
    const auto& table = liveTable();
    auto it = table.find(handle.id);
    return it != table.end() && it->second == handle.entity;
}

Entity* liveEntity(int32_t id) {
    const auto& table = liveTable();
    auto it = table.find(id);
    return it == table.end() ? nullptr : it->second;
}

std::size_t liveEntityCount() { return liveTable().size(); }

Entity::Entity() {
    add<EntityInfo>();
    liveTable().emplace(info().handle.id, this);
}

Entity::~Entity() {
    // No longer live from here on: the exits that run below already see it
    // as gone when they look at each other.
    if (components[componentTypeId<EntityInfo>()]) liveTable().erase(info().handle.id);
    clear(true);
}

EntityInfo& Entity::info() { return get<EntityInfo>(); }

void Entity::append(BaseComponentRef* r) {
    r->prev = last;
    r->next = nullptr;
    if (last)
        last->next = r;
    else
        first = r;
    last = r;
}

void Entity::unlink(BaseComponentRef* r) {
    if (r->prev)
        r->prev->next = r->next;
    else
        first = r->next;
    if (r->next)
        r->next->prev = r->prev;
    else
        last = r->prev;
    r->prev = r->next = nullptr;
}

void Entity::release(BaseComponentRef* r) {
    if (!r || --r->count > 0) return;
    unlink(r);
    // The slot empties before the component goes, so that whatever its
    // destructor releases can never reach it again.
    components[std::size_t(r->typeId)] = nullptr;
    r->destroy();
}

void Entity::clear(bool includingInfo) {
    // Always from the current last record: a destroyed component may take a
    // dependency with it, which unlinks that one too.
    while (last && last != first) {
        BaseComponentRef* r = last;
        unlink(r);
        // Emptied before exit: a component whose counts are held by what it
        // owns (the scripts of a script component) must not be destroyed a
        // second time when those let go during its exit.
        components[std::size_t(r->typeId)] = nullptr;
        r->exit();
        r->destroy();
    }
    components.fill(nullptr);
    if (!first) return;
    if (includingInfo) {
        BaseComponentRef* info = first;
        first = last = nullptr;
        info->destroy();
    } else {
        components[std::size_t(first->typeId)] = first;
    }
}

void Entity::copyFrom(Entity& source) {
    if (&source == this) return;
    clear(false);
    if (!source.first) return;
    for (BaseComponentRef* r = source.first->next; r; r = r->next) {
        if (BaseComponentRef* present = components[std::size_t(r->typeId)]) {
            // Already here as the dependency of an earlier clone: a chain in
            // add order never does this, but the copy stays whole if one does.
            present->count += r->count;
            r->copyTo(*present);
            continue;
        }
        BaseComponentRef* c = r->clone(*this);
        components[std::size_t(c->typeId)] = c;
        append(c);
        r->copyTo(*c);
    }
}

void Entity::writeComponents(Json::Value& array) const {
    for (BaseComponentRef* r = first; r; r = r->next) {
        Json::Value v(Json::objectValue);
        r->write(v);
        array.append(v);
    }
}

void Entity::initComponents() {
    for (BaseComponentRef* r = first; r; r = r->next) r->init();
}

void Entity::updateComponents() {
    for (BaseComponentRef* r = first; r; r = r->next) r->update();
}
