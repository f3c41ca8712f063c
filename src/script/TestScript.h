#pragma once
// The script that exercises the mechanism: it only writes its name.

#include "script/ScriptBase.h"

class TestScript : public ScriptBase {
public:
    static constexpr const char* kScriptName = "TestScript";
    explicit TestScript(Entity& owner) : ScriptBase(owner, kScriptName) {}

    int32_t value = 0;

    void Serialize(Json::Value& json) override { json["ScriptName"] = name; }
    void Deserialize(const Json::Value&) override {}
    void CopyFrom(const ScriptBase&) override {}
    void Init() override {}
    void Exit() override {}
    void Update() override {}
};
