#include "ecs/Entity.h"

#include <algorithm>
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

// See the layout note on Entity's members.
static_assert(sizeof(Entity) + 2 * sizeof(void*) <= 128, "an entity outgrew its two cache lines");

namespace {
std::size_t opsCount = 0;
}  // namespace

uint16_t enterComponentOps(const ComponentOps& ops) {
    if (opsCount == detail::kMaxComponentOps) programError("Entity:: too many component types");
    detail::componentOpsTable[opsCount] = &ops;
    detail::componentUpdateTable[opsCount] = ops.update;
    return uint16_t(opsCount++);
}

Entity::Entity() {
    add<EntityInfo>();
    liveTable().insert(info().handle.id, this);
}

Entity::~Entity() {
    // No longer live from here on: the exits that run below already see it
    // as gone when they look at each other.
    if (has<EntityInfo>()) liveTable().erase(info().handle.id);
    clear(true);
    freeChain();
}

EntityInfo& Entity::info() {
    // Made first, the EntityInfo heads the chain: every pass that names an
    // entity asks for it, so it is taken from there without a look along
    // the chain.
    if (size() && chain_[0].typeId == componentTypeId<EntityInfo>())
        return *static_cast<EntityInfo*>(chain_[0].component);
    return get<EntityInfo>();
}

void Entity::grow() {
    // A chain position has to fit the update mask.
    if (capacity() >= 64) programError("Entity:: too many components");
    const std::size_t capacity = this->capacity() * 2;
    auto* grown = static_cast<ComponentEntry*>(PageHeaderList::instance().allocate(capacity * sizeof(ComponentEntry)));
    std::copy(chain_, chain_ + size(), grown);
    freeChain();
    chain_ = grown;
    shape_ = (shape_ & ~(uint64_t(0xff) << kCapacityShift)) | (uint64_t(capacity) << kCapacityShift);
}

void Entity::freeChain() {
    if (chain_ != inline_) PageHeaderList::instance().release(chain_, capacity() * sizeof(ComponentEntry));
    chain_ = inline_;
    shape_ = (shape_ & ~(uint64_t(0xff) << kCapacityShift)) | (uint64_t(kInlineEntries) << kCapacityShift);
}

// Field by field, and the shape in one write: an entry built elsewhere and
// copied whole, or a length stored as a byte of the shape, would be read
// back wider than it was written, which stalls the processor.
void Entity::append(void* component, int32_t count, uint16_t ops, uint8_t typeId, uint8_t passes) {
    const std::size_t at = size();
    if (at == capacity()) grow();
    ComponentEntry& e = chain_[at];
    e.component = component;
    e.count = count;
    e.ops = ops;
    e.typeId = typeId;
    e.passes = passes;
    if (passes & ComponentEntry::kUpdates) updaters_ |= uint64_t(1) << at;
    shape_ = (shape_ | (uint64_t(1) << typeId)) + (uint64_t(1) << kSizeShift);
}

void Entity::unlinkAt(std::size_t index) {
    const std::size_t size = this->size();
    shape_ = (shape_ & ~(uint64_t(1) << chain_[index].typeId)) - (uint64_t(1) << kSizeShift);
    // The positions after index move down by one.
    const uint64_t below = updaters_ & ((uint64_t(1) << index) - 1);
    const uint64_t above = index == 63 ? 0 : (updaters_ >> (index + 1)) << index;
    updaters_ = below | above;
    for (std::size_t i = index + 1; i < size; ++i) chain_[i - 1] = chain_[i];
}

void Entity::release(int typeId) {
    const int at = indexOf(typeId);
    if (at < 0 || --chain_[at].count > 0) return;
    const ComponentEntry gone = chain_[at];
    // The entry leaves the chain before the component goes, so that whatever
    // its destructor releases can never reach it again.
    unlinkAt(std::size_t(at));
    gone.operations().destroy(gone.component);
}

void Entity::clear(bool includingInfo) {
    // Always from the current last entry: a destroyed component may take a
    // dependency with it, which leaves the chain too.
    while (size() > 1) {
        const ComponentEntry gone = chain_[size() - 1];
        // Emptied before exit: a component whose counts are held by what it
        // owns (the scripts of a script component) must not be destroyed a
        // second time when those let go during its exit.
        unlinkAt(size() - 1);
        const ComponentOps& ops = gone.operations();
        if (ops.exit) ops.exit(gone.component);
        ops.destroy(gone.component);
    }
    if (size() == 0) return;
    if (includingInfo) {
        const ComponentEntry info = chain_[0];
        unlinkAt(0);
        info.operations().destroy(info.component);
    }
}

void Entity::copyFrom(Entity& source) {
    if (&source == this) return;
    clear(false);
    // By index: the source's chain stays as it is, this one grows.
    for (std::size_t i = 1; i < source.size(); ++i) {
        const ComponentEntry& r = source.chain_[i];
        const ComponentOps& ops = r.operations();
        if (const int at = indexOf(r.typeId); at >= 0) {
            // Already here as the dependency of an earlier clone: a chain in
            // add order never does this, but the copy stays whole if one does.
            chain_[at].count += r.count;
            ops.copyTo(r.component, chain_[at].component);
            continue;
        }
        void* made = ops.make(*this);
        append(made, r.count, r.ops, r.typeId, r.passes);
        ops.copyTo(r.component, made);
    }
}

void Entity::writeComponents(Json::Value& array) const {
    for (std::size_t i = 0; i < size(); ++i) {
        Json::Value v(Json::objectValue);
        chain_[i].write(v);
        array.append(v);
    }
}

// By index, the chain read again at each step: an init may add components
// to its own entity, which may move the chain.
void Entity::initComponents() {
    for (std::size_t i = 0; i < size(); ++i)
        if (chain_[i].passes & ComponentEntry::kInits) chain_[i].operations().init(chain_[i].component);
}
