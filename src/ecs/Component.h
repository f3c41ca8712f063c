#pragma once
// The base of every component type:
//
//   class Sprite : public Component<Sprite, Transform> {
//   public:
//       static constexpr std::string_view kName = "Sprite";  // its row in ComponentTypes.h
//       explicit Sprite(Entity& owner) : Component(owner) {}
//       ... optional write/read/update/init/exit/copyTo, see ComponentOps ...
//   };
//
// Each type in Deps is acquired on the owner, in declared order, before T's
// own constructor body runs (creating it, or raising its count), and released
// again when T is destroyed; so a dependency outlives every component that
// needs it and the chain always lists it first. dependency<D>() reaches it
// without a lookup. Components are not copyable: copies go through copyTo,
// which copies settings and never the ties to the old entity.
//
// A component whose JSON keys map one to one onto members lists them once in
// `static constexpr auto kFields` (core/FieldList.h, declared after the
// members); its read, write and copyTo are then made from that list. Where it
// defines one of the three itself, its own replaces the made one and calls
// readFields / writeFields / copyFields for the listed part.

#include "core/FieldList.h"
#include "ecs/Entity.h"

namespace detail {
template <class D>
class Dependency {
public:
    explicit Dependency(Entity& owner) : owner_(&owner), ptr_(&owner.add<D>()) {}
    ~Dependency() {
        if (ptr_) owner_->remove<D>();
    }
    Dependency(const Dependency&) = delete;
    Dependency& operator=(const Dependency&) = delete;
    D* get() const { return ptr_; }

private:
    Entity* owner_;
    D* ptr_;
};
}  // namespace detail

template <class T, class... Deps>
class Component : private detail::Dependency<Deps>... {
public:
    explicit Component(Entity& owner) : detail::Dependency<Deps>(owner)..., owner_(&owner) {}
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Entity& owner() const { return *owner_; }

    template <class D>
    D& dependency() const {
        return *static_cast<const detail::Dependency<D>&>(*this).get();
    }

    // Made from T::kFields where T has no operation of that name itself.
    void write(Json::Value& json) const requires HasFieldList<T> { writeFields(static_cast<const T&>(*this), json); }
    void read(const Json::Value& json) requires HasFieldList<T> { readFields(static_cast<T&>(*this), json); }
    void copyTo(T& other) const requires HasFieldList<T> { copyFields(static_cast<const T&>(*this), other); }

private:
    Entity* owner_;
};
