#pragma once
// The base of every component type:
//
//   class Sprite : public Component<Sprite, Transform> {
//   public:
//       static constexpr std::string_view kName = "Sprite";  // its row in ComponentTypes.h
//       explicit Sprite(Entity& owner) : Component(owner) {}
//       ... optional write/read/update/init/exit/copyTo, see ComponentRef ...
//   };
//
// Each type in Deps is acquired on the owner, in declared order, before T's
// own constructor body runs (creating it, or raising its count), and released
// again when T is destroyed; so a dependency outlives every component that
// needs it and the chain always lists it first. dependency<D>() reaches it
// without a lookup. Components are not copyable: copies go through copyTo,
// which copies settings and never the ties to the old entity.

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

private:
    Entity* owner_;
};
