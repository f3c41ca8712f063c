#pragma once
// The pop-up of a build button: what a shop of the button's kind holds and
// earns a visit, how many days its lease still runs ("-" when it is not
// running) and, on a fourth line, why the button cannot be used ("Not
// leased", "Needs $120", ...; empty while it can). The pop-up's parent is
// the build button (CreateComponent).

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
