/*
 * Button actions that hand scene and level changes to the level's overlay instead of making them
 * here. Each looks up the overlay with overlayOf and leaves a request that runs once it is dark.
 * The two day actions ask the day conductor for the morning before they leave theirs.
 */
#include "game/hud/GameActions.h"

#include "core/Console.h"
#include "ecs/EntityInfo.h"
#include "game/controller/DayConductor.h"
#include "game/controller/GlobalGC.h"
#include "game/hud/Widgets.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "level/Levels.h"
#include "ui/Button.h"
#include "ui/ButtonActions.h"
#include "ui/Picking.h"

namespace gameactions {

FadeOutBehaviour* overlayOf(Level& level) {
    if (level.name() == levelnames::kTutorial) {
        Scene* ui = level.sceneNamed(levelnames::kInterfaceScene);
        if (!ui) return nullptr;
        for (Entity& e : ui->entities)
            if (e.info().archetypeName == "FadeOut" && e.has<FadeOutBehaviour>()) return &e.get<FadeOutBehaviour>();
        return nullptr;
    }
    const EntityHandle& fade = GlobalGC::instance().fade;
    // The handle may be dead or belong to another level; the caller then gets null, not an overlay
    // from elsewhere.
    if (!alive(fade) || fade.level != &level || !fade.entity->has<FadeOutBehaviour>()) return nullptr;
    return &fade.entity->get<FadeOutBehaviour>();
}

void changeScene(Button& button) {
    ui::dropCarried();
    Level* level = Levels::instance().currentLevel;
    FadeOutBehaviour* overlay = level ? overlayOf(*level) : nullptr;
    if (!overlay) return actions::report("ChangeScene", button, "no overlay in this level");
    // A request while another change waits is ignored.
    overlay->requestSceneChange(button);
}

void goNextDay(Button& button) {
    ui::claimClick();
    dayConductor().ask(DayAsk::Morning);
    changeScene(button);
}

void removeCutScene(Button& button) {
    ui::claimClick();
    const EntityHandle& h = button.owner().info().handle;
    // The removal is only queued, so the button can still be read by changeScene below.
    if (h.scene) h.scene->queueDestroy(h);
    dayConductor().ask(DayAsk::Morning);
    // The overlay copies what it needs now: the button is gone by the time it is black.
    changeScene(button);
}

bool levelChangeThroughOverlay(Button& button) {
    Level* level = Levels::instance().currentLevel;
    FadeOutBehaviour* overlay = level ? overlayOf(*level) : nullptr;
    if (!overlay) return false;
    // The result is ignored: if a level change already waits, this one is dropped, yet true still
    // tells the caller that the overlay has the matter in hand.
    overlay->requestLevelChange(button);
    return true;
}

}  // namespace gameactions
