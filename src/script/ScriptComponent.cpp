/*
 * Creates an entity's scripts by name and runs each operation over all of them. Reading and
 * copying both go through addScript, which gets a factory from the registry and lets it put the
 * script in the map, so factories must be entered before an entity is read.
 */
#include "script/ScriptComponent.h"

#include "core/Console.h"
#include "core/JsonRead.h"
#include "ecs/EntityInfo.h"

namespace {
// In name order, like every other pass over the scripts.
void destroyAll(std::map<std::string, ScriptBaseWrapper>& scripts) {
    while (!scripts.empty()) scripts.erase(scripts.begin());
}
}  // namespace

ScriptComponent::~ScriptComponent() { destroyAll(scripts); }

ScriptBase* ScriptComponent::addScript(const std::string& name) {
    ScriptFactory factory = ScriptRegistry::instance().find(name);
    if (!factory) {
        // Nothing runs a factory that does not exist: the element is skipped.
        console::line("Script \"", name, "\" is not registered; skipped (entity ", owner().info().name, ")");
        return nullptr;
    }
    // For a name already held this is the existing script, so a repeated element is deserialized
    // over the first one.
    return &factory(*this);
}

void ScriptComponent::write(Json::Value& json) const {
    Json::Value list(Json::arrayValue);
    for (const auto& [name, wrapper] : scripts) {
        Json::Value one(Json::objectValue);
        wrapper.Get().Serialize(one);
        list.append(one);
    }
    json["scriptvec"] = list;
}

void ScriptComponent::read(const Json::Value& json) {
    const Json::Value& list = json::member(json, "scriptvec");
    if (!list.isArray()) return;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value& element = list[i];
        // An element without a name is looked up as "read wrong", and so skipped unless that name
        // is registered.
        ScriptBase* script = addScript(json::stringOr(element, "ScriptName", "read wrong"));
        if (script) script->Deserialize(element);
    }
}

void ScriptComponent::update() {
    for (auto& [name, wrapper] : scripts) wrapper.Get().Update();
}

void ScriptComponent::init() {
    for (auto& [name, wrapper] : scripts) wrapper.Get().Init();
}

void ScriptComponent::exit() {
    // Each script runs Exit while its siblings still exist; destruction starts only after the last
    // one.
    for (auto& [name, wrapper] : scripts) wrapper.Get().Exit();
    destroyAll(scripts);
}

void ScriptComponent::copyTo(ScriptComponent& other) const {
    for (const auto& [name, wrapper] : scripts) {
        ScriptBase* copy = other.addScript(name);
        if (copy) copy->CopyFrom(wrapper.Get());
    }
}
