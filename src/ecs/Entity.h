#pragma once
// An entity is a game object: a set of components, at most one of each type,
// with no behaviour of its own. It lives in place in its scene's entity list
// and is referred to from elsewhere through an EntityHandle.
//
// The entity holds its components through its chain: one small entry per
// component, in the order the components were added, with the component's
// count (how many times it was added) and its type's operations
// (ComponentOps). The chain order is the order of every per-entity pass
// (update, init, write, copy); the EntityInfo is always first. The chain of
// a usual entity lives inside the entity, so a pass over a scene reads each
// entity's chain where it reads the entity. The component itself lives in
// its type's store (ecs/ComponentStore.h), at a fixed address until it is
// destroyed.
//
// Whether a type is present is one bit of the entity's presence mask; the
// entry of a present type is found along the chain, which is short and in
// the same cache lines as the entity.

#include <json/json.h>

#include <array>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/PageHeaderList.h"
#include "core/ProgramError.h"
#include "ecs/ComponentStore.h"
#include "ecs/ComponentTypes.h"

class Entity;
class Scene;
class Level;
class EntityInfo;

using EntityList = std::list<Entity, PoolAllocator<Entity>>;

// The operations the framework needs on any component type, one table per
// type (componentOps<T>()). An operation a type does not define is null
// where the passes test for it (update, init, exit) and does nothing
// otherwise. The optional operations a type may define, called when they
// exist:
//   void write(Json::Value&) const;   every persistent field ("componentname" is set already)
//   void read(const Json::Value&);    only the members that fit (json::read*)
//   void update(); void init(); void exit();
//   void copyTo(T& other) const;      settings only, never owner or dependencies
// A type that lists its fields in kFields gets write, read and copyTo made
// from the list by its Component base (ecs/Component.h).
struct ComponentOps {
    int32_t typeId;  // componentTypeId<T>()
    std::string_view name;
    // "componentname", then every persistent field.
    void (*write)(const void* component, Json::Value& json);
    // The fields `json` gives; a missing or ill-typed member leaves its field.
    void (*read)(void* component, const Json::Value& json);
    void (*update)(void* component);  // null when the type has none
    void (*init)(void* component);    // null when the type has none
    // Lets go of what the component holds outside itself, before it is
    // destroyed; null when the type has none.
    void (*exit)(void* component);
    // Copies the settings of `from` into `to`, both of this type.
    void (*copyTo)(const void* from, void* to);
    // A new component with default values for `owner` in the type's store
    // (its dependencies acquired there); not yet in the owner's chain.
    void* (*make)(Entity& owner);
    // Destroys the component (its destructor releases its dependencies) and frees its slot.
    void (*destroy)(void* component);
};

template <class T>
const ComponentOps& componentOps();

// One link of an entity's chain: the component, the operations of its type
// and its count. Entries move within the chain as it changes; the component
// they name never moves.
struct ComponentEntry {
    void* component;
    int32_t count;   // reference count: explicit adds plus dependents
    uint16_t ops;    // index of the type's operations (componentOpsAt)
    uint8_t typeId;  // the id of the component's type
    // Which of the per-entity passes the type takes part in, so that a pass
    // skips the others without reading their operations.
    uint8_t passes;
    enum : uint8_t { kUpdates = 1, kInits = 2 };

    const ComponentOps& operations() const;
    void write(Json::Value& json) const { operations().write(component, json); }
    void read(const Json::Value& json) { operations().read(component, json); }
};

namespace detail {
// Room for every component type of the game and of the tests (scripts' own
// types never join a chain). A plain array, filled as types are first
// added: the per-frame passes read it for every component.
inline constexpr std::size_t kMaxComponentOps = 4096;
static_assert(kComponentSlotCount <= 48, "a type id has to fit the bits of Entity's presence mask");
inline const ComponentOps* componentOpsTable[kMaxComponentOps] = {};
// The update of each, beside: the update pass reads nothing else.
inline void (*componentUpdateTable[kMaxComponentOps])(void*) = {};
}  // namespace detail

// The operations of every type that has been added to an entity, by index.
inline const ComponentOps& componentOpsAt(uint16_t index) { return *detail::componentOpsTable[index]; }
// Enters a type's operations; its index. Called once per type.
uint16_t enterComponentOps(const ComponentOps& ops);

inline const ComponentOps& ComponentEntry::operations() const { return componentOpsAt(ops); }

class Entity {
public:
    // An empty entity with its EntityInfo (which takes the next entity id).
    Entity();
    // Whatever is left goes, EntityInfo last.
    ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    template <class T>
    bool has() const {
        return (shape_ >> componentTypeId<T>()) & 1;
    }
    // The entity's T; asking for one it lacks is a programming error.
    template <class T>
    T& get() {
        const int at = indexOf(componentTypeId<T>());
        if (at < 0) programError("Entity:: Component not found");
        return *static_cast<T*>(chain_[at].component);
    }
    // The entity's T, created (dependencies first) when it has none; each
    // call raises the count by one.
    template <class T>
    T& add();
    // Lowers T's count; at 0 the component is unlinked and destroyed (which
    // may release its own dependencies in turn). Nothing when T is absent.
    template <class T>
    void remove() {
        release(componentTypeId<T>());
    }

    EntityInfo& info();

    // Removes every component regardless of count, last added first, each
    // exited before it is destroyed; the EntityInfo stays unless
    // `includingInfo`.
    void clear(bool includingInfo);
    // Makes this entity a copy of `source`: every component after its
    // EntityInfo is cloned in chain order, taking over the source's count,
    // and its settings copied. This entity keeps its own EntityInfo.
    void copyFrom(Entity& source);
    // Appends one JSON object per component, in chain order, to `array`.
    void writeComponents(Json::Value& array) const;
    // Init of every component in chain order.
    void initComponents();
    // Update of every component in chain order. By chain position, the chain
    // read again at each step: an update may add components to its own
    // entity, which may move the chain.
    void updateComponents() {
        for (uint64_t left = updaters_; left;) {
            const unsigned i = unsigned(__builtin_ctzll(left));
            detail::componentUpdateTable[chain_[i].ops](chain_[i].component);
            // The chain entries after i that update, as the chain is now.
            left = i == 63 ? 0 : updaters_ & (~uint64_t(0) << (i + 1));
        }
    }

    // A copy of the chain: one entry per component, in the order they were
    // added, the EntityInfo first. The entries move as the chain changes, so
    // none is handed out in place.
    std::vector<ComponentEntry> chain() const { return {chain_, chain_ + size()}; }
    std::size_t componentCount() const { return size(); }
    // A copy of the entry of the component of type `typeId`, if it has one.
    std::optional<ComponentEntry> entry(int typeId) const {
        const int at = indexOf(typeId);
        if (at < 0) return std::nullopt;
        return chain_[at];
    }

private:
    // Most entities have a handful of components: their chain lives in the
    // entity itself, and only a longer one takes an array from the pool.
    static constexpr uint8_t kInlineEntries = 5;

    // The chain position of the component of type `typeId`, or -1. The
    // chain is short and already at hand where the entity is: a look along
    // it costs less than a table by type would in every entity's size.
    int indexOf(int typeId) const {
        if (!((shape_ >> typeId) & 1)) return -1;
        for (unsigned i = 0;; ++i)
            if (chain_[i].typeId == typeId) return int(i);
    }

    void append(void* component, int32_t count, uint16_t ops, uint8_t typeId, uint8_t passes);
    // Takes the entry at `index` out of the chain and clears its type's bit.
    void unlinkAt(std::size_t index);
    void release(int typeId);
    void grow();
    void freeChain();

    // With its scene list's two links an entity takes 128 bytes, two cache
    // lines of the pool's 128-byte class: a pass over a crowd reads whole
    // lines of it and nothing of its neighbours. What the passes read comes
    // first.
    ComponentEntry* chain_ = inline_;
    // Bit i is set when the component at chain position i has an update: the
    // update pass goes straight to those.
    uint64_t updaters_ = 0;
    // Bits 0-47: bit t is set when a component of type id t is here; bits
    // 48-55: the chain's length; bits 56-63: the entries it has room for.
    // One word, rewritten whole when the chain changes.
    uint64_t shape_ = uint64_t(kInlineEntries) << kCapacityShift;
    static constexpr int kSizeShift = 48, kCapacityShift = 56;
    std::size_t size() const { return std::size_t(shape_ >> kSizeShift) & 0xff; }
    std::size_t capacity() const { return std::size_t(shape_ >> kCapacityShift); }

public:
    // The ticket of the destroy queue that took this entity last
    // (Scene::queueDestroy); 0 for none.
    uint64_t destroyTicket = 0;

private:
    ComponentEntry inline_[kInlineEntries];
};

// How game code refers to an entity. Copied freely; compared by id.
struct EntityHandle {
    // A fresh id from the process-wide counter, and no entity.
    EntityHandle();
    // No entity and no id of its own (-1 matches none): for references that
    // start out empty, so that making them leaves the id sequence alone.
    static EntityHandle none();

    int32_t id;
    Scene* scene = nullptr;
    Level* level = nullptr;
    EntityList::iterator position{};  // lets the scene unlink the entity without a search
    Entity* entity = nullptr;

    // The entity; an empty handle is a programming error.
    Entity& get() const {
        if (!entity) programError("EntityHandle:: dereferencing nullptr ");
        return *entity;
    }

private:
    struct NoId {};
    explicit EntityHandle(NoId) : id(-1) {}
};

// The id the next default-constructed handle will take. Ids are never reused.
int32_t peekNextEntityId();

// Whether the handle's entity still lives: an entity is live from its
// construction until its destruction begins, and ids are never reused, so a
// handle kept across frames is checked here before it is followed. The pool
// hands a freed entity's memory to the next entity at once, so following a
// stale pointer does not crash: it works on somebody else. Constant time.
bool alive(const EntityHandle& handle);
// The live entity of `id`, or null.
Entity* liveEntity(int32_t id);
// How many entities live now (prototypes included).
std::size_t liveEntityCount();

namespace detail {
template <class T>
inline constexpr bool kUpdates = requires(T& t) {
    t.update();
};
template <class T>
inline constexpr bool kInits = requires(T& t) {
    t.init();
};
using ComponentPass = void (*)(void*);
template <class T>
constexpr ComponentPass updatePass() {
    if constexpr (kUpdates<T>)
        return [](void* c) { static_cast<T*>(c)->update(); };
    else
        return nullptr;
}
template <class T>
constexpr ComponentPass initPass() {
    if constexpr (kInits<T>)
        return [](void* c) { static_cast<T*>(c)->init(); };
    else
        return nullptr;
}
template <class T>
constexpr ComponentPass exitPass() {
    if constexpr (requires(T & t) { t.exit(); })
        return [](void* c) { static_cast<T*>(c)->exit(); };
    else
        return nullptr;
}
}  // namespace detail

template <class T>
T& Entity::add() {
    constexpr int id = componentTypeId<T>();
    if (const int at = indexOf(id); at >= 0) {
        ++chain_[at].count;
        return *static_cast<T*>(chain_[at].component);
    }
    // Constructing T acquires its dependencies, which join the chain first.
    T* made = ComponentStore<T>::items().emplace(*this);
    static const uint16_t ops = enterComponentOps(componentOps<T>());
    constexpr uint8_t passes = uint8_t((detail::kUpdates<T> ? ComponentEntry::kUpdates : 0) |
                                       (detail::kInits<T> ? ComponentEntry::kInits : 0));
    append(made, 1, ops, uint8_t(id), passes);
    return *made;
}

template <class T>
const ComponentOps& componentOps() {
    static const ComponentOps ops{
        componentTypeId<T>(),
        T::kName,
        [](const void* c, Json::Value& json) {
            json["componentname"] = std::string(T::kName);
            if constexpr (requires(const T& t, Json::Value& j) { t.write(j); }) static_cast<const T*>(c)->write(json);
        },
        []([[maybe_unused]] void* c, [[maybe_unused]] const Json::Value& json) {
            if constexpr (requires(T & t, const Json::Value& j) { t.read(j); }) static_cast<T*>(c)->read(json);
        },
        detail::updatePass<T>(),
        detail::initPass<T>(),
        detail::exitPass<T>(),
        []([[maybe_unused]] const void* from, [[maybe_unused]] void* to) {
            if constexpr (requires(const T& t, T& o) { t.copyTo(o); })
                static_cast<const T*>(from)->copyTo(*static_cast<T*>(to));
        },
        [](Entity& owner) -> void* { return ComponentStore<T>::items().emplace(owner); },
        [](void* c) { ComponentStore<T>::items().erase(static_cast<T*>(c)); },
    };
    return ops;
}
