/*
 * Fills the engine's lookup tables for the interface: component types, script factories, button
 * actions by name, level hooks by level name and sections of the stats report. enterUiTables runs
 * the five groups one after another, each writing to a table of its own. No music is played and no
 * statistic gathered at that time; the entered functions do their work when they are called later.
 */
#include "ui/UiTables.h"

#include "audio/SoundManager.h"
#include "core/Reports.h"
#include "core/Service.h"
#include "ecs/ComponentRegistry.h"
#include "ecs/EntityInfo.h"
#include "graphics/Sprite.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "level/Levels.h"
#include "script/ScriptComponent.h"
#include "script/ScriptRegistry.h"
#include "ui/BoxCollider.h"
#include "ui/Button.h"
#include "ui/ButtonActions.h"
#include "ui/Canvas.h"
#include "ui/FadeScripts.h"
#include "ui/Menus.h"
#include "ui/MouseBehaviour.h"
#include "ui/SplashScreenScript.h"

namespace {
void enterComponents() {
    ComponentRegistry& r = ComponentRegistry::instance();
    r.enter<BoxCollider>();
    r.enter<MouseBehaviour>();
    r.enter<Button>();
    r.enter<ButtonFeedback>();
    r.enter<Canvas>();
    r.enter<CircleCanvas>();
    r.enter<Panel>();
    r.enter<DisplayComponent>();
}

void enterScripts() {
    ScriptRegistry& r = ScriptRegistry::instance();
    r.enter("Blinking", &makeScript<Blinking>);
    r.enter("CutScene", &makeScript<CutScene>);
    // The same text as SplashScreenScript::kScriptName, which the skip action looks up and
    // Serialize writes out, so the two must change together.
    r.enter("SplashScreenScript", &makeScript<SplashScreenScript>);
}

void enterActions() {
    using namespace actions;
    NameTable<ButtonAction>& t = buttonActionTable();
    t.enter("ChangeLevel", changeLevel);
    t.enter("Quit", ui::openQuitPanel);
    t.enter("Resume", resume);
    // Two names the data may give a button that is only a picture.
    t.enter("BuyEventUI", nothing);
    t.enter("SpawnObjects", nothing);
    t.enter("GameSpeed1", gameSpeed1);
    t.enter("GameSpeed2", gameSpeed2);
    t.enter("GameSpeed4", gameSpeed4);
    t.enter("ZoomIn", zoomIn);
    t.enter("Settings", ui::openSettings);
    t.enter("BgmSettings", ui::bgmSettings);
    t.enter("SfxSettings", ui::sfxSettings);
    t.enter("CloseSettings", ui::closeSettings);
    t.enter("CloseStationInfo", closeStationInfo);
    t.enter("ConfirmPanel", ui::openConfirmPanel);
    t.enter("ConfirmNo", ui::confirmNo);
    t.enter("ChangeSpriteInfo", changeSpriteInfo);
    t.enter("Credits", ui::openCredits);
    t.enter("CloseCredits", ui::closeCredits);
    // skipSplashScreen repeats this name when it reports a button without the script.
    t.enter("SkipSplashScr", skipSplashScreen);
}

// Every entry sets all six hooks, so a front-end level calls all of them.
LevelHooks frontEndLevel() {
    LevelHooks h;
    h.hasLoad = h.hasInit = h.hasUpdate = h.hasPostUpdate = h.hasFree = h.hasUnload = true;
    auto nothing = [](Level&) {};
    // The chain assigns from right to left, each hook taking the value of the one after it, so all
    // six end up as the same empty function.
    h.onLoad = h.onInit = h.onUpdate = h.onPostUpdate = h.onFree = h.onUnload = nothing;
    return h;
}

// The main menu plays its music "ZiruzoZovoMenuMusic" on load.
LevelHooks menuLevel() {
    LevelHooks h = frontEndLevel();
    // Only the load hook differs; hasLoad is already true from frontEndLevel. Without a sound
    // service the menu loads in silence.
    h.onLoad = [](Level&) {
        if (SoundManager* sound = Service<SoundManager>::get()) sound->playMusic("ZiruzoZovoMenuMusic");
    };
    return h;
}

// The panels the menus hold open, by the button that opened each.
void enterStats() {
    statsSections().enter("openPanels", [](Json::Value& stats) {
        Json::Value panels(Json::arrayValue);
        for (const auto& [id, open] : ui::openPanels()) {
            Json::Value p;
            // The entity behind an opener or a panel is read only when alive says it is still
            // there; a dead one is reported as an empty name.
            p["opener"] = alive(open.opener) ? open.opener.entity->info().name : "";
            p["group"] = open.group;
            p["panel"] = alive(open.panel) ? open.panel.entity->info().archetypeName : "";
            panels.append(p);
        }
        stats["openPanels"] = panels;
    });
    // Everything on view a click could reach: each entity with a collider,
    // shown in a scene being drawn, where it stands and whether its collider
    // answers now (the tutorial's gate turns them off).
    statsSections().enter("clickables", [](Json::Value& stats) {
        Json::Value list(Json::arrayValue);
        // With no current level the list stays empty but is still written, so a reader finds an
        // array either way.
        if (Level* level = Levels::instance().currentLevel)
            for (Scene& scene : level->scenes()) {
                if (!scene.active || !scene.visible) continue;
                for (Entity& e : scene.entities) {
                    // An entity without a picture is listed; one whose picture is hidden is not.
                    if (!e.has<BoxCollider>() || (e.has<Sprite>() && !e.get<Sprite>().visible)) continue;
                    const Transform& t = e.get<Transform>();
                    Json::Value c;
                    c["id"] = e.info().handle.id;
                    c["archetype"] = e.info().archetypeName;
                    c["action"] = e.has<Button>() ? e.get<Button>().buttontype_ : "";
                    c["x"] = t.trans.x;
                    c["y"] = t.trans.y;
                    c["sx"] = t.sca.x;
                    c["sy"] = t.sca.y;
                    c["active"] = e.get<BoxCollider>().isactive_;
                    list.append(c);
                }
            }
        stats["clickables"] = list;
    });
    // What the clicks did: each action that ran, and how often.
    statsSections().enter("actionsRun", [](Json::Value& stats) {
        // Starts as an object so that a run without any action reports an empty object rather than
        // null.
        Json::Value runs(Json::objectValue);
        for (const auto& [name, count] : buttonActionsRun()) runs[name] = count;
        stats["actionsRun"] = runs;
    });
}

void enterLevelHooks() {
    NameTable<LevelHooks>& t = levelHookTable();
    t.enter(levelnames::kSplash, frontEndLevel());
    // Both menu levels get the same hooks, so the music is asked for on loading either of them.
    t.enter(levelnames::kMenu, menuLevel());
    t.enter(levelnames::kMenuAgain, menuLevel());
}
}  // namespace

void enterUiTables() {
    enterComponents();
    enterScripts();
    enterActions();
    enterLevelHooks();
    enterStats();
}
