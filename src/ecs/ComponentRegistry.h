#pragma once
// Adding a component by the name a file gives ("componentname"): the file
// loaders look the name up here and add the component, with its JSON read
// over it. One entry per component type, named after its class; each layer
// that defines components enters its own rows from its wiring file.

#include <string>

#include "core/NameTable.h"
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
            if (json) componentOps<T>().read(&component, *json);
            return &component;
        }
        void remove(Entity& entity) const override { entity.remove<T>(); }
    };
};

class ComponentRegistry {
public:
    static ComponentRegistry& instance();

    // Enters T under T::kName; a name entered twice is reported and keeps
    // its first entry.
    template <class T>
    void enter() {
        static const WrapComponent::Wrapper<T> wrapper;
        table_.enter(std::string(T::kName), &wrapper);
    }
    // The entry of `name` (compared exactly), or null.
    const WrapComponent::Concept* find(const std::string& name) const {
        const WrapComponent::Concept* const* entry = table_.find(name);
        return entry ? *entry : nullptr;
    }
    std::size_t size() const { return table_.size(); }

private:
    ComponentRegistry() = default;
    NameTable<const WrapComponent::Concept*> table_{"Component"};
};
