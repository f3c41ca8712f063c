#pragma once
// All scripts of one entity, by registry name (so at most one of each, and
// every pass over them runs in ascending byte order of the names). The
// component runs at its own place in the entity's chain.

#include <map>
#include <string>

#include "core/ProgramError.h"
#include "ecs/Component.h"
#include "script/ScriptBase.h"
#include "script/ScriptRegistry.h"

// Owns one script, which lives in its type's store (so its address never
// changes) until the wrapper is destroyed.
class ScriptBaseWrapper {
public:
    class Concept {
    public:
        virtual ScriptBase& Get() = 0;
        // A new script of the same type for `other`, given this one's
        // settings through CopyFrom, in a new wrapper.
        virtual Concept* Clone(Entity& other) = 0;
        // Erases the script from its store.
        virtual ~Concept() = default;
    };

    template <class T>
    class Wrapper final : public Concept {
    public:
        explicit Wrapper(T* p) : position(p) {}
        ~Wrapper() override { ComponentStore<T>::items().erase(position); }
        ScriptBase& Get() override { return *position; }
        Concept* Clone(Entity& other) override {
            Concept* copy = make(other);
            copy->Get().CopyFrom(*position);
            return copy;
        }
        // A new T for `owner` at the end of T's store, in a pooled wrapper.
        static Concept* make(Entity& owner) { return new Wrapper(ComponentStore<T>::items().emplace(owner)); }
        // Wrappers live in the pool; deleting one through Concept frees it
        // with its own size.
        static void* operator new(std::size_t n) { return PageHeaderList::instance().allocate(n); }
        static void operator delete(void* p) { PageHeaderList::instance().release(p, sizeof(Wrapper)); }
        T* position;
    };

    explicit ScriptBaseWrapper(Concept* impl) : impl_(impl) {}
    ScriptBaseWrapper(ScriptBaseWrapper&& other) noexcept : impl_(other.impl_) { other.impl_ = nullptr; }
    ScriptBaseWrapper(const ScriptBaseWrapper&) = delete;
    ScriptBaseWrapper& operator=(const ScriptBaseWrapper&) = delete;
    ScriptBaseWrapper& operator=(ScriptBaseWrapper&&) = delete;
    ~ScriptBaseWrapper() { delete impl_; }

    ScriptBase& Get() const { return impl_->Get(); }
    ScriptBaseWrapper Clone(Entity& other) const { return ScriptBaseWrapper(impl_->Clone(other)); }

private:
    Concept* impl_;
};

class ScriptComponent : public Component<ScriptComponent> {
public:
    static constexpr std::string_view kName = "ScriptComponent";
    explicit ScriptComponent(Entity& owner) : Component(owner) {}
    ~ScriptComponent();

    std::map<std::string, ScriptBaseWrapper> scripts;

    // The script T holds under T::kScriptName; asking for one the entity
    // does not hold is a programming error.
    template <class T>
    T& GetScript() {
        auto it = scripts.find(T::kScriptName);
        if (it == scripts.end()) programError("Script Not Found");
        return static_cast<T&>(it->second.Get());
    }
    // Makes the script `name` through the registry (or returns the one held
    // under that name); null, with a console line, for a name that is not
    // registered.
    ScriptBase* addScript(const std::string& name);

    void write(Json::Value& json) const;
    void read(const Json::Value& json);
    void update();
    void init();
    void exit();
    void copyTo(ScriptComponent& other) const;
};

template <class T>
ScriptBase& makeScript(ScriptComponent& component) {
    ScriptBaseWrapper made(ScriptBaseWrapper::Wrapper<T>::make(component.owner()));
    // try_emplace leaves `made` alone when the name is taken: it is then
    // destroyed on return, and the script already there is the answer.
    auto it = component.scripts.try_emplace(made.Get().name, std::move(made)).first;
    return it->second.Get();
}
