#pragma once
// An entity is a game object: a set of components, at most one of each type,
// with no behaviour of its own. It lives in place in its scene's entity list
// and is referred to from elsewhere through an EntityHandle.
//
// Each component is held through a record (ComponentRef<T>) that counts how
// many times it was added, links it into the entity's chain in the order the
// components were added, and gives the framework the eight operations it
// needs on any component. The chain order is the order of every per-entity
// pass (update, init, write, copy); the EntityInfo is always first. The
// component itself lives in its type's process-wide store, at a fixed address
// until it is destroyed.
//
// Typed lookup (has/get/add/remove) is a direct index into the slot table.

#include <json/json.h>

#include <array>
#include <cstdint>
#include <list>
#include <string>

#include "core/PageHeaderList.h"
#include "core/ProgramError.h"
#include "ecs/ComponentTypes.h"

class Entity;
class Scene;
class Level;
class EntityInfo;

using EntityList = std::list<Entity, PoolAllocator<Entity>>;

// One process-wide list per type: every component of type T of every entity
// of every level, prototypes included, in creation order (scripts use the
// same store for their own types). Engine-wide passes walk it instead of the
// entities. It is never destroyed: what is left in it at exit belongs to
// entities that are already gone, whose destructors must not run.
template <class T>
struct ComponentStore {
    using List = std::list<T, PoolAllocator<T>>;
    static List& items() {
        static List* list = new List();
        return *list;
    }
};

// The record through which an entity holds one component. Records come from
// the pool and are only touched by the framework.
class BaseComponentRef {
public:
    int32_t count = 1;    // reference count: explicit adds plus dependents
    int32_t typeId = -1;  // the slot of the component's type
    BaseComponentRef* prev = nullptr;
    BaseComponentRef* next = nullptr;

    // Writes the component into `json`: "componentname", then every persistent field.
    virtual void write(Json::Value& json) = 0;
    // Reads the fields `json` gives; a missing or ill-typed member leaves its field.
    virtual void read(const Json::Value& json) = 0;
    virtual void update() = 0;
    // Copies this component's settings into `other`, a record of the same type.
    virtual void copyTo(BaseComponentRef& other) = 0;
    virtual void init() = 0;
    // A new record and component with default values for `owner` (its
    // dependencies acquired there), with this record's count; not yet in any
    // slot or chain.
    virtual BaseComponentRef* clone(Entity& owner) = 0;
    // Lets go of what the component holds outside itself, before it is destroyed.
    virtual void exit() = 0;
    // Erases the component from its store (its destructor releases its
    // dependencies) and gives the record back to the pool.
    virtual void destroy() = 0;

protected:
    ~BaseComponentRef() = default;
};

// The optional operations a component type may define; the record calls the
// ones that exist:
//   void write(Json::Value&) const;   every persistent field ("componentname" is set already)
//   void read(const Json::Value&);    only the members that fit (json::read*)
//   void update(); void init(); void exit();
//   void copyTo(T& other) const;      settings only, never owner or dependencies
// A type that lists its fields in kFields gets write, read and copyTo made
// from the list by its Component base (ecs/Component.h).
template <class T>
class ComponentRef final : public BaseComponentRef {
public:
    using Store = ComponentStore<T>;
    typename Store::List::iterator element;

    T& component() { return *element; }

    // A new record whose component is constructed for `owner` at the end of T's store.
    static ComponentRef* make(Entity& owner) {
        ComponentRef* r = poolNew<ComponentRef>();
        r->typeId = componentTypeId<T>();
        typename Store::List& store = Store::items();
        r->element = store.emplace(store.end(), owner);
        return r;
    }

    void write(Json::Value& json) override {
        json["componentname"] = std::string(T::kName);
        if constexpr (requires(const T& t, Json::Value& j) { t.write(j); }) element->write(json);
    }
    void read(const Json::Value& json) override {
        if constexpr (requires(T & t, const Json::Value& j) { t.read(j); }) element->read(json);
    }
    void update() override {
        if constexpr (requires(T & t) { t.update(); }) element->update();
    }
    void copyTo(BaseComponentRef& other) override {
        if constexpr (requires(const T& t, T& o) { t.copyTo(o); })
            element->copyTo(static_cast<ComponentRef&>(other).component());
    }
    void init() override {
        if constexpr (requires(T & t) { t.init(); }) element->init();
    }
    BaseComponentRef* clone(Entity& owner) override {
        ComponentRef* r = make(owner);
        r->count = count;
        return r;
    }
    void exit() override {
        if constexpr (requires(T & t) { t.exit(); }) element->exit();
    }
    void destroy() override {
        Store::items().erase(element);
        poolDelete(this);
    }
};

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
        return components[componentTypeId<T>()] != nullptr;
    }
    // The entity's T; asking for one it lacks is a programming error.
    template <class T>
    T& get() {
        BaseComponentRef* r = components[componentTypeId<T>()];
        if (!r) programError("Entity:: Component not found");
        return static_cast<ComponentRef<T>*>(r)->component();
    }
    // The entity's T, created (dependencies first) when it has none; each
    // call raises the count by one.
    template <class T>
    T& add();
    // Lowers T's count; at 0 the component is unlinked and destroyed (which
    // may release its own dependencies in turn). Nothing when T is absent.
    template <class T>
    void remove() {
        release(components[componentTypeId<T>()]);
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
    // Update of every component in chain order.
    void updateComponents();

    // Slot i holds the component of type id i, or null.
    std::array<BaseComponentRef*, kComponentSlotCount> components{};
    BaseComponentRef* first = nullptr;
    BaseComponentRef* last = nullptr;

private:
    void append(BaseComponentRef* r);
    void unlink(BaseComponentRef* r);
    void release(BaseComponentRef* r);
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

template <class T>
T& Entity::add() {
    constexpr int id = componentTypeId<T>();
    if (BaseComponentRef* r = components[id]) {
        ++r->count;
        return static_cast<ComponentRef<T>*>(r)->component();
    }
    // Constructing T acquires its dependencies, which join the chain first.
    ComponentRef<T>* r = ComponentRef<T>::make(*this);
    components[id] = r;
    append(r);
    return r->component();
}
