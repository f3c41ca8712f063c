#include "game/unlock/UnlockCutScene.h"

#include <iterator>
#include <string>

#include "audio/SoundManager.h"
#include "core/Console.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "game/controller/DayConductor.h"
#include "game/hud/GameActions.h"
#include "game/controller/GlobalGC.h"
#include "game/hud/Widgets.h"
#include "game/shop/BlockBehaviour.h"
#include "game/basics/Line.h"
#include "graphics/FontComponent.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/ObjectFactory.h"
#include "level/Spawn.h"
#include "ui/BoxCollider.h"
#include "ui/Button.h"
#include "ui/FadeScripts.h"
#include "ui/Picking.h"

namespace {
constexpr const char* kArchetype = "UnlockCutScene";

CutScene* faderOf(Entity& e) {
    if (!e.has<ScriptComponent>()) return nullptr;
    auto& scripts = e.get<ScriptComponent>().scripts;
    auto it = scripts.find(CutScene::kScriptName);
    return it == scripts.end() ? nullptr : static_cast<CutScene*>(&it->second.Get());
}

void fade(Entity& e, float target, float speed) {
    if (CutScene* f = faderOf(e)) {
        f->targetAlpha = target;
        f->speed = speed;
        f->running = true;
    }
}

// The evening ends as every other: the next day, and back outside through
// the overlay with the tick's own scene change.
void endTheEvening(Button& button) {
    dayConductor().ask(DayAsk::Morning);
    gameactions::changeScene(button);
}

void stopVoice() {
    if (SoundManager* sound = Service<SoundManager>::get()) sound->voiceChannel().stop();
}

// Why the cut-scene cannot show, or empty when it can.
std::string missingPart(const LineStation* unlock, Button& tick) {
    if (!unlock) return "no station opens after this day";
    if (!ObjectFactory::instance().archetypes.count(kArchetype))
        return std::string("there is no \"") + kArchetype + "\" archetype";
    const EntityHandle& h = tick.owner().info().handle;
    if (!h.scene) return "the tick is in no scene";
    // Without a picture the player would click on an empty screen; without a
    // window (the tests' worlds) there is nothing to look for.
    GraphicsClass* g = Service<GraphicsClass>::get();
    if (g && g->context() && !g->hasTexture(std::string(unlock->unlockPicture)))
        return "the picture \"" + std::string(unlock->unlockPicture) + "\" is not loaded";
    return {};
}
}  // namespace

EntityHandle& unlockCutScene() { return GlobalGC::instance().stationUnlock; }

void startUnlockCutScene(int daysPlayed, Button& tick) {
    const LineStation* unlock = stationOpeningAfter(daysPlayed);
    if (const std::string missing = missingPart(unlock, tick); !missing.empty()) {
        console::line("Station-unlock cut-scene after day ", daysPlayed, ": ", missing, "; the next day starts");
        return endTheEvening(tick);
    }
    // One at a time: a second tick in the same evening changes nothing.
    if (alive(unlockCutScene())) return;
    // The way on is the tick's: the same scene change once the picture has gone.
    Entity& e = *spawn(kArchetype, tick.owner().info().handle.scene->name, [&](Entity& made) {
        if (made.has<Button>()) made.get<Button>().buttondata_ = tick.buttondata_;
    });
    unlockCutScene() = e.info().handle;
    if (e.has<Sprite>()) e.get<Sprite>().colour.a = 0.0f;
    fade(e, 1.0f, UnlockCutSceneBehaviour::kFadeIn);
    UnlockCutSceneBehaviour* behaviour =
        e.has<ScriptComponent>() && e.get<ScriptComponent>().scripts.count(UnlockCutSceneBehaviour::kScriptName)
            ? &e.get<ScriptComponent>().GetScript<UnlockCutSceneBehaviour>()
            : nullptr;
    Entity* picture = behaviour ? behaviour->picture() : nullptr;
    // A cut scene that could not be clicked away, or would show nothing,
    // would hold the evening for good.
    if (!behaviour || !picture || !picture->has<Sprite>() || !e.has<Button>() || !e.has<BoxCollider>()) {
        console::line("Station-unlock cut-scene after day ", daysPlayed, ": \"", kArchetype,
                      "\" lacks its script, its button or its picture in \"Panel\"; the next day starts");
        destroyWithChildren(e);
        unlockCutScene() = EntityHandle();
        return endTheEvening(tick);
    }
    if (picture->has<Sprite>()) {
        Sprite& s = picture->get<Sprite>();
        s.setAnimation(std::string(unlock->unlockPicture));
        s.colour.a = 0.0f;
    }
    if (picture->has<FontComponent>()) {
        auto& texts = picture->get<FontComponent>().records;
        if (!texts.empty()) texts.front().text = unlock->name;
        if (texts.size() > 1) std::next(texts.begin())->text = unlock->unlockCaption;
    }
    fade(*picture, 1.0f, UnlockCutSceneBehaviour::kFadeIn);
    stopVoice();
    if (SoundManager* sound = Service<SoundManager>::get())
        sound->playSound(std::string(unlock->unlockVoice), SoundGroup::Voice);
    dayConductor().ask(DayAsk::UnlockCutScene);
}

Entity* UnlockCutSceneBehaviour::picture() {
    Entity& e = owner();
    if (!e.has<ParentComponent>()) return nullptr;
    ParentComponent::Group* group = e.get<ParentComponent>().getChildren("Panel");
    if (!group) return nullptr;
    for (ChildComponent* c : *group)
        if (c) return &c->owner();
    return nullptr;
}

void UnlockCutSceneBehaviour::Update() {
    Entity& e = owner();
    const Level* level = e.info().handle.level;
    if (!level || level->name() == "Level_Default" || phase == Phase::Gone) return;
    Entity* shown = picture();
    if (shown && shown->has<Sprite>() && shown->has<FontComponent>()) {
        // The texts come and go with the picture.
        const float alpha = shown->get<Sprite>().colour.a;
        for (TextDetails& t : shown->get<FontComponent>().records) t.colour.a = alpha;
    }
    if (phase == Phase::Leaving) {
        for (Entity* faded : {&e, shown})
            if (const CutScene* f = faded ? faderOf(*faded) : nullptr; f && f->running) return;
        // Black all over: the day changes behind the backdrop.
        phase = Phase::Changing;
        if (e.has<Button>()) endTheEvening(e.get<Button>());
        return;
    }
    if (phase != Phase::Changing) return;
    // The backdrop lifts once the overlay has made the change (at once when
    // there is no overlay to wait for).
    Level* current = e.info().handle.level;
    FadeOutBehaviour* overlay = current ? gameactions::overlayOf(*current) : nullptr;
    if (overlay && overlay->pendingSceneChange.pending) return;
    phase = Phase::Gone;
    destroyWithChildren(e);
    if (unlockCutScene().entity == &e) unlockCutScene() = EntityHandle();
}

void UnlockCutSceneBehaviour::leave() {
    if (phase != Phase::Showing) return;
    phase = Phase::Leaving;
    stopVoice();
    Entity& e = owner();
    if (e.has<Button>()) e.get<Button>().enabled = false;
    if (e.has<BoxCollider>()) e.get<BoxCollider>().isactive_ = false;
    // The picture goes from wherever its fade-in stands, so a quick click
    // leaves as quickly, and the backdrop turns black as fast.
    fade(e, 1.0f, kFadeOut);
    if (Entity* shown = picture()) fade(*shown, 0.0f, -kFadeOut);
}

namespace unlockactions {

void endUnlockCutScene(Button& button) {
    ui::claimClick();
    Entity& e = button.owner();
    if (!e.has<ScriptComponent>() || !e.get<ScriptComponent>().scripts.count(UnlockCutSceneBehaviour::kScriptName))
        return console::line("Button \"EndUnlockCutScene\" on \"", e.info().name, "\": no cut-scene to end");
    e.get<ScriptComponent>().GetScript<UnlockCutSceneBehaviour>().leave();
}

}  // namespace unlockactions
