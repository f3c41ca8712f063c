/*
 * Recolours a sprite on every update from the hour and the daylight. Deserialize and CopyFrom set
 * just the two base colours; Init derives from them the differences that colourAt scales, so it
 * has to run again after either changes. The tutorial takes hour and daylight from its hooks, not
 * from the clock.
 */
#include "game/hud/GameScripts.h"

#include "core/JsonRead.h"
#include "ecs/EntityInfo.h"
#include "game/controller/GlobalGC.h"
#include "game/hud/Widgets.h"
#include "graphics/Sprite.h"
#include "level/Level.h"
#include "level/LevelNames.h"

namespace {
// Colours are read as the lenient vectors of the files: {"r", "g", "b", "a"}
// or {"x", "y", "z", "w"}, member by member.
void readTint(const Json::Value& json, const char* key, Colour& c) {
    if (json::readColour(json, key, c)) return;
    Vec4 v{c.r, c.g, c.b, c.a};
    if (json::readVec4(json, key, v)) c = {v.x, v.y, v.z, v.w};
}
}  // namespace

void TransitionToNight::Serialize(Json::Value& json) {
    json["ScriptName"] = name;
    json["NightValue"] = json::colourValue(nightValue);
    json["StartDayValue"] = json::colourValue(startDayValue);
}

void TransitionToNight::Deserialize(const Json::Value& json) {
    readTint(json, "NightValue", nightValue);
    readTint(json, "StartDayValue", startDayValue);
}

void TransitionToNight::CopyFrom(const ScriptBase& source) {
    const auto& s = static_cast<const TransitionToNight&>(source);
    nightValue = s.nightValue;
    startDayValue = s.startDayValue;
}

void TransitionToNight::Init() {
    // What each channel lacks to reach 1, so full daylight gives plain white from either base.
    dayDifference = {1 - startDayValue.r, 1 - startDayValue.g, 1 - startDayValue.b, 1 - startDayValue.a};
    nightDifference = {1 - nightValue.r, 1 - nightValue.g, 1 - nightValue.b, 1 - nightValue.a};
    if (owner().has<Sprite>()) owner().get<Sprite>().colour = startDayValue;
}

Colour TransitionToNight::colourAt(int hour, float d) const {
    // Hours from 12 on use the night base. A night red of 0.25 at daylight 0.5 gives 0.75 * 0.5 +
    // 0.25 = 0.625. At daylight 1 both bases give 1, so the switch does not show.
    const Colour& base = hour > 11 ? nightValue : startDayValue;
    const Colour& diff = hour > 11 ? nightDifference : dayDifference;
    return {diff.r * d + base.r, diff.g * d + base.g, diff.b * d + base.b, diff.a * d + base.a};
}

void TransitionToNight::Update() {
    if (!owner().has<Sprite>()) return;
    const Level* level = owner().info().handle.level;
    if (level && level->name() == levelnames::kTutorial) {
        const HudTutorialHooks& t = hudTutorialHooks();
        // With no hooks set, hour 22 and daylight 0 give exactly nightValue.
        owner().get<Sprite>().colour = colourAt(t.hour ? t.hour() : 22, t.daylight ? t.daylight() : 0.0f);
        return;
    }
    const DayClock& clock = GlobalGC::instance().clock;
    owner().get<Sprite>().colour = colourAt(clock.hours_, clock.daylight);
}
