#include "game/outside/Outside.h"

#include <json/json.h>

#include <algorithm>

#include "audio/SoundManager.h"
#include "core/FrameTimer.h"
#include "core/JsonRead.h"
#include "core/Random.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "ecs/Transform.h"
#include "game/controller/GlobalGC.h"
#include "game/basics/Line.h"
#include "game/station/WalkerAI.h"
#include "graphics/FontComponent.h"
#include "graphics/GraphicsClass.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "level/Levels.h"
#include "level/ObjectFactory.h"
#include "level/Spawn.h"
#include "ui/BoxCollider.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Picking.h"

namespace {
double realStep() {
    FrameTimer* t = Service<FrameTimer>::get();
    return t ? t->frameTime : 0.0;
}
bool cursorOn(Entity& e) {
    return e.has<BoxCollider>() && e.get<BoxCollider>().isactive_ && ui::mouseTouches(e.get<BoxCollider>());
}
// Where a fly-over leaves the view: its own half length beyond the left edge.
float leftEdgeOf(Entity& e) { return -GraphicsClass::kHalfWidth - e.get<Transform>().sca.x; }

// Overwrites the colour, alpha included, of the sprite and every text record, then recurses
// through all child groups. Empty child slots are skipped.
void tintTree(Entity& e, const Colour& c) {
    if (e.has<Sprite>()) e.get<Sprite>().colour = c;
    if (e.has<FontComponent>())
        for (TextDetails& r : e.get<FontComponent>().records) r.colour = c;
    if (!e.has<ParentComponent>()) return;
    for (auto& [name, group] : e.get<ParentComponent>().groups())
        for (ChildComponent* child : group)
            if (child) tintTree(child->owner(), c);
}

// Enters from the right at the flight height and heads for the far left.
void startCrossing(Entity& e) {
    Transform& t = e.get<Transform>();
    // With a sca.x of 10 the flight starts 10 beyond the right edge and ends 10 beyond the left
    // one. The height is set before moveTo, which takes its target y from it, so the path is
    // level.
    t.trans.x = GraphicsClass::kHalfWidth + t.sca.x;
    t.trans.y = ApacheBehaviour::kFlightY;
    t.moveTo(leftEdgeOf(e), t.trans.y, t.trans.z, t.trans.w);
}

}  // namespace

// ---------------------------------------------------------------- the station buttons

bool SOutStationBehaviour::openAfter(const std::string& scene, int daysPlayed) {
    // The same days as the signboards inside the stations.
    return daysPlayed >= openingDay(scene);
}

void SOutStationBehaviour::update() {
    GlobalGC& gc = GlobalGC::instance();
    if (gc.clock.dayEnd_ || !owner().has<Button>()) return;
    const std::string& scene = owner().get<Button>().buttondata_;
    const LineStation* station = lineStation(scene);
    const char* picture = station ? station->entrance : nullptr;
    if (!picture) return;
    const bool open = openAfter(scene, gc.daysPlayed);
    Sprite& s = dependency<Sprite>();
    // Shut, it is grey every frame whatever the hover tint did; open, it turns
    // white once and the tint has it from then on.
    if (!open || shownOpen != open) s.colour = open ? Colour{1, 1, 1, 1} : Colour{0.3f, 0.3f, 0.3f, 1};
    shownOpen = open;
    if (open && s.currAnimation != picture) s.setAnimation(picture);
    if (owner().has<BoxCollider>()) owner().get<BoxCollider>().isactive_ = open;
    // A station not yet open has no crowd to be happy or not: its bar waits
    // with it.
    setSubtreeVisible(owner(), open);
}

// ---------------------------------------------------------------- hovering

void MouseHoverBehaviour::Serialize(Json::Value& json) {
    json["ScriptName"] = name;
    json["scaleFactor_"] = scaleFactor_;
}

void MouseHoverBehaviour::Deserialize(const Json::Value& json) {
    // A missing or non-numeric value leaves the current factor in place.
    if (json.isMember("scaleFactor_") && json["scaleFactor_"].isNumeric())
        scaleFactor_ = json["scaleFactor_"].asFloat();
}

void MouseHoverBehaviour::CopyFrom(const ScriptBase& source) {
    // The cast is unchecked, so the source must be the same script class. baseScale is not copied,
    // because Init takes it from the copy's own entity.
    scaleFactor_ = static_cast<const MouseHoverBehaviour&>(source).scaleFactor_;
}

namespace {
// The scale the hover works on: a canvas child's relative one.
Vec4& hoverScaleOf(Entity& e) {
    if (e.has<ChildComponent>() && e.has<RelativeTransform>()) {
        Entity* parent = e.get<ChildComponent>().parentEntity();
        if (parent && parent->has<Canvas>()) return e.get<RelativeTransform>().relsca;
    }
    return e.get<Transform>().sca;
}
}  // namespace

void MouseHoverBehaviour::Init() {
    Entity& e = owner();
    // Later sources win: the canvas parent's objsca_ over the relative scale, and that over the
    // plain one.
    baseScale = e.get<Transform>().sca;
    if (e.has<RelativeTransform>()) baseScale = e.get<RelativeTransform>().relsca;
    if (e.has<ChildComponent>()) {
        Entity* parent = e.get<ChildComponent>().parentEntity();
        if (parent && parent->has<Canvas>()) baseScale = parent->get<Canvas>().objsca_;
    }
}

void MouseHoverBehaviour::Update() {
    Vec4& s = hoverScaleOf(owner());
    const float step = 10.0f * float(realStep());
    if (cursorOn(owner())) {
        if (s.x <= scaleFactor_ * baseScale.x) s.x += step;
        if (s.y <= scaleFactor_ * baseScale.y) s.y += step;
    } else {
        // Shrinking stops at the base scale, as a button's does: a whole step
        // from just above it would leave the owner a step smaller than made.
        if (s.x >= baseScale.x) s.x = std::max(s.x - step, baseScale.x);
        if (s.y >= baseScale.y) s.y = std::max(s.y - step, baseScale.y);
    }
}

void MouseHoverBehaviourTwo::Serialize(Json::Value& json) {
    json["ScriptName"] = name;
    json["alphaReductionVal_"] = alphaReductionVal_;
}

void MouseHoverBehaviourTwo::Deserialize(const Json::Value& json) {
    if (json.isMember("alphaReductionVal_") && json["alphaReductionVal_"].isNumeric())
        alphaReductionVal_ = json["alphaReductionVal_"].asFloat();
}

void MouseHoverBehaviourTwo::CopyFrom(const ScriptBase& source) {
    alphaReductionVal_ = static_cast<const MouseHoverBehaviourTwo&>(source).alphaReductionVal_;
}

void MouseHoverBehaviourTwo::Update() {
    // Sets the tint on every update, so a colour given to this tree elsewhere does not last.
    tintTree(owner(), cursorOn(owner()) ? Colour{0.85f, 0.85f, 1, 1} : Colour{1, 1, 1, 1});
}

// ---------------------------------------------------------------- patrols

void PatrolAI::Serialize(Json::Value& json) {
    json["ScriptName"] = name;
    // Starts as an object so that an empty round is written as {}, which Deserialize accepts and
    // reads as no points.
    Json::Value list(Json::objectValue);
    for (std::size_t i = 0; i < points.size(); ++i) {
        Json::Value p;
        p["x"] = points[i].x;
        p["y"] = points[i].y;
        p["z"] = points[i].z;
        p["w"] = points[i].w;
        list[std::to_string(i)] = p;
    }
    json["Points_"] = list;
}

void PatrolAI::Deserialize(const Json::Value& json) {
    const Json::Value& list = json["Points_"];
    if (!list.isObject()) return;
    points.clear();
    // Looks keys up by number, because text order would put "10" before "2". The first missing
    // number ends the list: "0", "1", "3" gives two points.
    for (int i = 0; list.isMember(std::to_string(i)); ++i) {
        const Json::Value& p = list[std::to_string(i)];
        if (!p.isObject()) continue;
        points.push_back(
            {p.get("x", 0).asFloat(), p.get("y", 0).asFloat(), p.get("z", 0).asFloat(), p.get("w", 0).asFloat()});
    }
}

void PatrolAI::CopyFrom(const ScriptBase& source) { points = static_cast<const PatrolAI&>(source).points; }

void PatrolAI::Init() {
    Transform& t = owner().get<Transform>();
    // A prototype walks nowhere, and its copies must not inherit its place as their round.
    const EntityHandle& h = owner().info().handle;
    if (h.level && h.level == Levels::instance().defaultLevel) return;
    if (points.empty()) {
        // Nowhere to go: it stays where it stands.
        points.push_back(t.trans);
        t.vel = {0, 0, 0, 0};
    }
    // The round restarts at its first point, since CopyFrom brings over the points but not the
    // position in them.
    current = 0;
    t.moveTo(points[0].x, points[0].y, points[0].z, points[0].w);
}

void PatrolAI::Update() {
    // A prototype can still have no points here, as Init returns before adding one.
    if (points.empty()) return;
    Transform& t = owner().get<Transform>();
    const Vec4& p = points[current];
    const float dx = t.trans.x - p.x, dy = t.trans.y - p.y, dz = t.trans.z - p.z;
    const float d = dx * dx + dy * dy + dz * dz, v = t.speed / 60.0f;
    if (d > -v && d < v) {
        // Three points run 0, 1, 2, 0; a single point leads back to itself.
        current = (current + 1) % points.size();
        const Vec4& next = points[current];
        t.moveTo(next.x, next.y, next.z, next.w);
    }
}

// ---------------------------------------------------------------- fly-overs

void ApacheBehaviour::Init() { startCrossing(owner()); }

void ApacheBehaviour::Update() {
    // The crossing stops exactly on the edge: at it the formation has left.
    if (owner().get<Transform>().trans.x <= leftEdgeOf(owner())) {
        const EntityHandle& h = owner().info().handle;
        h.scene->queueDestroy(h);
    }
}

void ReindeerBehaviour::Init() {
    startCrossing(owner());
    dropInterval = 2.0;
    // Counting from now puts the first drop more than two seconds into the flight.
    lastDrop = gameNow();
}

void ReindeerBehaviour::Update() {
    const float x = owner().get<Transform>().trans.x;
    if (x <= leftEdgeOf(owner())) {
        const EntityHandle& h = owner().info().handle;
        h.scene->queueDestroy(h);
        return;
    }
    if (gameNow() - lastDrop > dropInterval && x >= kLastDropX) dropSanta();
}

void ReindeerBehaviour::dropSanta() {
    lastDrop = gameNow();
    // The sleigh flies over the interface; its Santas land in the station
    // on view, where they walk in as its passengers. Over the outside view
    // there is no station to land in and none is dropped.
    const Scene* onView = nullptr;
    if (const Level* level = owner().info().handle.level)
        for (const Scene& s : level->scenes())
            if (isStationScene(s.name) && s.active && s.visible) onView = &s;
    if (!onView) return;
    Entity* santa = spawn("FlyingSanta", onView->name, [&](Entity& e) {
        Transform& t = e.get<Transform>();
        const Vec4 at = owner().get<Transform>().trans;
        t.trans = {at.x, at.y - 2.0f, at.z, at.w};
        t.push(randomFloat(-12.0f, -9.0f), randomFloat(-7.0f, -3.0f), 0.0f, 0.0f);
    });
    if (!santa) return;
    if (SoundManager* sound = Service<SoundManager>::get()) sound->playSound("Parachute", SoundGroup::World);
}

void SantaBehaviour::Update() {
    if (landed) return;
    Entity& e = owner();
    Transform& t = e.get<Transform>();
    if (t.trans.y >= kStreetY) return;
    landed = true;
    // Out of the harness he stands as tall as any passenger.
    auto& archetypes = ObjectFactory::instance().archetypes;
    auto passenger = archetypes.find("Player");
    if (passenger != archetypes.end() && alive(passenger->second))
        t.sca = passenger->second.entity->get<Transform>().sca;
    else
        t.sca.y = t.sca.x;
    if (e.has<WalkerAI>()) {
        startPassenger(e, kSantaKind, t.speed > 0.0f ? t.speed : 8.0f);
        // Counted as every passenger is, so that the train that takes him
        // lowers the count by no more than it raised.
        e.get<WalkerAI>().record().population += 1;
    }
    if (e.has<Sprite>()) {
        Sprite& s = e.get<Sprite>();
        s.setAnimation("SCWalk");
        s.animationSpeedModifier = 7.0;
    }
}

void writeOutsideStats(Json::Value& stats) {
    Json::Value buttons(Json::arrayValue);
    Level* level = Levels::instance().currentLevel;
    Scene* out = level ? level->sceneNamed(levelnames::kOutsideScene) : nullptr;
    if (out)
        for (Entity& e : out->entities) {
            if (!e.has<SOutStationBehaviour>() || !e.has<Button>()) continue;
            Json::Value b;
            b["scene"] = e.get<Button>().buttondata_;
            b["open"] = !e.has<BoxCollider>() || e.get<BoxCollider>().isactive_;
            b["picture"] = e.get<Sprite>().currAnimation;
            buttons.append(b);
        }
    stats["outsideStations"] = buttons;
}
