#pragma once
// A script is behaviour that belongs to one kind of entity: a class derived
// from ScriptBase, entered in the script registry under its class name, and
// held with the entity's other scripts in its ScriptComponent. Every script
// class has one constructor argument, the owning entity, and implements all
// six operations (an empty body where it needs none):
//
//   class Blinking : public ScriptBase {
//   public:
//       static constexpr const char* kScriptName = "Blinking";
//       explicit Blinking(Entity& owner) : ScriptBase(owner, kScriptName) {}
//       ...
//   };
//
// Constructing a script gets the owner's ScriptComponent (adding one when
// there is none) and holds a count on it until the script is destroyed.

#include <json/json.h>

#include <string>

#include "ecs/Component.h"

class ScriptComponent;

class ScriptBase : public Component<ScriptBase, ScriptComponent> {
public:
    ScriptBase(Entity& owner, std::string registryName);
    virtual ~ScriptBase() = default;

    // Sets "ScriptName" to the registry name and adds the script's settings.
    virtual void Serialize(Json::Value& json) = 0;
    // Right after the factory made the script while its entity is read from JSON.
    virtual void Deserialize(const Json::Value& json) = 0;
    // Right after the script was made on a copy; `source` is the same type.
    virtual void CopyFrom(const ScriptBase& source) = 0;
    virtual void Init() = 0;
    // Before the script is destroyed with its entity's components.
    virtual void Exit() = 0;
    virtual void Update() = 0;

    const std::string name;  // the registry name
};
