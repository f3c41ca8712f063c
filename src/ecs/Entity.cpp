#include "ecs/Entity.h"

#include <array>
#include <vector>

#include "ecs/EntityInfo.h"

namespace {
int32_t entityIdCounter = 0;

// id -> entity of every live entity. Ids only grow, so the table is a
// directory of pages of consecutive ids: a lookup is two loads, whatever the
// number of entities. Entities are made in id order; a page goes once the
// last entity of its ids is gone and a newer page holds the newest entity,
// so a long run keeps only the pages of the entities that live. Never destroyed: entities still
// alive when static objects are torn down unregister themselves into it.
class LiveTable {
public:
    static constexpr int kPageBits = 10;
    static constexpr std::size_t kPageSize = std::size_t(1) << kPageBits;

    Entity* find(int32_t id) const {
        if (id < 0) return nullptr;
        const std::size_t p = std::size_t(id) >> kPageBits;
        if (p >= pages_.size() || !pages_[p]) return nullptr;
        return pages_[p]->slots[std::size_t(id) & (kPageSize - 1)];
    }
    void insert(int32_t id, Entity* entity) {
        if (id < 0) return;
        const std::size_t p = std::size_t(id) >> kPageBits;
        if (p >= pages_.size()) pages_.resize(p + 1, nullptr);
        if (!pages_[p]) pages_[p] = new Page();
        if (p > newest_) {
            dropIfEmpty(newest_);
            newest_ = p;
        }
        Entity*& slot = pages_[p]->slots[std::size_t(id) & (kPageSize - 1)];
        if (!slot) {
            ++pages_[p]->live;
            ++count_;
        }
        slot = entity;
    }
    void erase(int32_t id) {
        if (id < 0) return;
        const std::size_t p = std::size_t(id) >> kPageBits;
        if (p >= pages_.size() || !pages_[p]) return;
        Entity*& slot = pages_[p]->slots[std::size_t(id) & (kPageSize - 1)];
        if (!slot) return;
        slot = nullptr;
        --count_;
        --pages_[p]->live;
        if (p != newest_) dropIfEmpty(p);
    }
    std::size_t size() const { return count_; }

private:
    struct Page {
        std::array<Entity*, kPageSize> slots{};
        std::size_t live = 0;
    };
    void dropIfEmpty(std::size_t p) {
        if (p >= pages_.size() || !pages_[p] || pages_[p]->live != 0) return;
        delete pages_[p];
        pages_[p] = nullptr;
    }
    std::vector<Page*> pages_;
    std::size_t newest_ = 0;  // the page of the newest entity
    std::size_t count_ = 0;
};

LiveTable& liveTable() {
    static auto* table = new LiveTable();
    return *table;
}
}  // namespace

EntityHandle::EntityHandle() : id(entityIdCounter++) {}

EntityHandle EntityHandle::none() { return EntityHandle(NoId{}); }

int32_t peekNextEntityId() { return entityIdCounter; }

bool alive(const EntityHandle& handle) { return handle.entity && liveTable().find(handle.id) == handle.entity; }

Entity* liveEntity(int32_t id) { return liveTable().find(id); }

std::size_t liveEntityCount() { return liveTable().size(); }

Entity::Entity() {
    add<EntityInfo>();
    liveTable().insert(info().handle.id, this);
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
