#pragma once
// Component types that exist only for the tests, in the spare slots after
// the game's own types. FixtureStation needs two others, the second of which
// needs the first, the way a station needs its position and its text.

#include <string>
#include <vector>

#include "core/JsonRead.h"
#include "ecs/Component.h"
#include "ecs/EntityInfo.h"
#include "ecs/Transform.h"
#include "level/Level.h"
#include "level/ObjectFactory.h"

// Every init, update and exit of a FixtureProbe, as "<op> <entity name>".
inline std::vector<std::string>& probeLog() {
    static std::vector<std::string> log;
    return log;
}

class FixtureText : public Component<FixtureText, Transform> {
public:
    static constexpr int kFixtureSlot = 0;
    static constexpr std::string_view kName = "FixtureText";
    explicit FixtureText(Entity& owner) : Component(owner) {}

    std::string text = "none";
    int32_t size = 12;
    float scale = 1.0f;

    void write(Json::Value& json) const {
        json["text"] = text;
        json["size"] = size;
        json["scale"] = json::floatValue(scale);
    }
    void read(const Json::Value& json) {
        json::readString(json, "text", text);
        json::readInt32(json, "size", size);
        json::readFloat(json, "scale", scale);
    }
    void copyTo(FixtureText& other) const {
        other.text = text;
        other.size = size;
        other.scale = scale;
    }
};

class FixtureStation : public Component<FixtureStation, Transform, FixtureText> {
public:
    static constexpr int kFixtureSlot = 1;
    static constexpr std::string_view kName = "FixtureStation";
    explicit FixtureStation(Entity& owner) : Component(owner) {}

    int32_t capacity = 10;
    void write(Json::Value& json) const { json["capacity"] = capacity; }
    void read(const Json::Value& json) { json::readInt32(json, "capacity", capacity); }
    void copyTo(FixtureStation& other) const { other.capacity = capacity; }
};

// Logs its operations; its exit queues the entity named by "queueOnExit" in
// the same scene, to show what a flush does with requests made during it.
class FixtureProbe : public Component<FixtureProbe> {
public:
    static constexpr int kFixtureSlot = 2;
    static constexpr std::string_view kName = "FixtureProbe";
    explicit FixtureProbe(Entity& owner) : Component(owner) {}

    std::string queueOnExit;
    void read(const Json::Value& json) { json::readString(json, "queueOnExit", queueOnExit); }
    void copyTo(FixtureProbe& other) const { other.queueOnExit = queueOnExit; }
    void init() { probeLog().push_back("init " + owner().info().name); }
    void update() { probeLog().push_back("update " + owner().info().name); }
    void exit();
};

inline void FixtureProbe::exit() {
    probeLog().push_back("exit " + owner().info().name);
    if (queueOnExit.empty()) return;
    Scene* scene = owner().info().handle.scene;
    for (Entity& e : scene->entities)
        if (e.info().archetypeName == queueOnExit) scene->queueDestroy(e.info().handle);
}

inline void registerFixtureComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry& r = ComponentRegistry::instance();
    r.enter<FixtureText>();
    r.enter<FixtureStation>();
    r.enter<FixtureProbe>();
}
