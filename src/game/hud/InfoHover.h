#pragma once
// The pop-up of a build button: what a shop of the button's kind holds and
// earns a visit, and how many days its lease still runs ("-" when it is not
// running). The pop-up's parent is the build button (CreateComponent).

#include "script/ScriptBase.h"
#include "script/ScriptComponent.h"

class InfoHover : public ScriptBase {
public:
    static constexpr const char* kScriptName = "InfoHover";
    explicit InfoHover(Entity& owner) : ScriptBase(owner, kScriptName) {}

    void Serialize(Json::Value& json) override { json["ScriptName"] = name; }
    void Deserialize(const Json::Value&) override {}
    void CopyFrom(const ScriptBase&) override {}
    void Init() override { fill(); }
    void Exit() override {}
    void Update() override { fill(); }

private:
    void fill();
    bool reported_ = false;
};

// The strip over a build button's pop-up that says why the button cannot be
// used ("Not leased", "Needs $120", "No free plot for a size-3 shop"); while
// the button can be used it shows nothing. Its parent is the build button.
class BuildReason : public ScriptBase {
public:
    static constexpr const char* kScriptName = "BuildReason";
    explicit BuildReason(Entity& owner) : ScriptBase(owner, kScriptName) {}

    void Serialize(Json::Value& json) override { json["ScriptName"] = name; }
    void Deserialize(const Json::Value&) override {}
    void CopyFrom(const ScriptBase&) override {}
    void Init() override { fill(); }
    void Exit() override {}
    void Update() override { fill(); }

private:
    void fill();
};
