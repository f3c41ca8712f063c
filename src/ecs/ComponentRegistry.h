#pragma once
// Adding a component by the name a file gives ("componentname"): the file
// loaders look the name up here and add the component, with its JSON read
// over it. One entry per component type, named after its class; the entries
// themselves are listed in ComponentRegistry.cpp.

#include <map>
#include <string>

#include "ecs/Entity.h"

// Stateless type erasure over one component type.
class WrapComponent {
public:
    class Concept {
    public:
        // entity.add<T>() (creating T or raising its count), then T's read
        // of `json` when one is given.
        virtual void* add(Entity& entity, const Json::Value* json) const = 0;
        virtual void remove(Entity& entity) const = 0;

    protected:
        ~Concept() = default;
    };

    template <class T>
    class Wrapper final : public Concept {
    public:
        void* add(Entity& entity, const Json::Value* json) const override {
            T& component = entity.add<T>();
            if (json) entity.components[componentTypeId<T>()]->read(*json);
            return &component;
        }
        void remove(Entity& entity) const override { entity.remove<T>(); }
    };
};

class ComponentRegistry {
public:
    // Fills in every component type the game has.
    ComponentRegistry();

    // Enters T under T::kName; a name entered twice is reported and keeps
    // its first entry.
    template <class T>
    void enter() {
        enterConcept(std::string(T::kName), poolNew<WrapComponent::Wrapper<T>>());
    }
    // The entry of `name` (compared exactly), or null.
    const WrapComponent::Concept* find(const std::string& name) const;
    std::size_t size() const { return byName_.size(); }

private:
    void enterConcept(const std::string& name, const WrapComponent::Concept* wrapper);
    std::map<std::string, const WrapComponent::Concept*> byName_;
};
