#include "game/incidents/CeoBehaviour.h"

#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "ecs/Transform.h"
#include "game/controller/GlobalGC.h"
#include "game/basics/IncidentKind.h"
#include "game/incidents/Incidents.h"
#include "game/incidents/LocalGameController.h"
#include "game/station/StationBehaviour.h"
#include "game/station/WalkerAI.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "level/Level.h"
#include "level/ObjectFactory.h"
#include "level/Spawn.h"
#include "script/ScriptComponent.h"
#include "ui/BoxCollider.h"
#include "ui/Picking.h"

namespace {
constexpr int kCeoKind = 7;  // the passenger kind whose walk and idle he shows

void play(Entity& e, bool walking, double speedFactor) {
    if (!e.has<Sprite>()) return;
    Sprite& s = e.get<Sprite>();
    if (const PassengerKind* k = passengerKind(kCeoKind)) s.setAnimation(walking ? k->walk : k->idle);
    s.animationSpeedModifier = speedFactor;
}

void controlToPlayer(bool given) {
    if (BoxCollider* c = ui::mouseCollider()) c->isactive_ = given;
}
}  // namespace

void CeoBehaviour::Init() {
    if (!owner().has<Transform>()) return;
    owner().get<Transform>().moveTo(0.0f, floorY, 1.0f, 0.0f);
}

void CeoBehaviour::giveCameraBack() {
    if (!cameraTaken) return;
    cameraTaken = false;
    if (GraphicsClass* g = Service<GraphicsClass>::get()) {
        g->resetCamera();
        g->camera().position = cameraBefore;
    }
    controlToPlayer(true);
}

void CeoBehaviour::Update() {
    LocalGameController* c = controllerOf(owner());
    const EntityHandle& self = owner().info().handle;
    if (c && c->visitDone) {
        if (self.scene) self.scene->queueDestroy(self);
        return;
    }
    if (GlobalGC::instance().clock.dayEnd_ || !self.scene || !self.scene->active) return;
    Transform& t = owner().get<Transform>();
    GraphicsClass* g = Service<GraphicsClass>::get();
    const bool cameraStill = !g || !g->cameraMoving();
    switch (stage) {
        case Stage::WalkingIn:
            if (t.moving) return;
            stage = Stage::Watched;
            arrivedAt = gameNow();
            play(owner(), false, 1.0 / 3.0);
            // The camera looks at him only where the player is looking: a
            // visit to a station out of view takes neither camera nor cursor.
            if (g && self.scene->visible) {
                cameraBefore = g->camera().position;
                cameraTaken = true;
                controlToPlayer(false);
                g->startCameraMove(1.0f, {t.trans.x, t.trans.y, -40.0f});
                // A shop on the pointer goes back to the build menu (it is
                // paid only when built): the camera's move would leave it
                // hanging in the zoomed view.
                ui::dropCarried();
            }
            return;
        case Stage::Watched:
            // A click cuts the look short: the camera goes back at once.
            if (cameraTaken && ui::clickWaiting()) {
                ui::claimClick();
                arrivedAt = gameNow() - kLookTime - 1.0;
            } else if (gameNow() - arrivedAt <= kLookTime || !cameraStill) {
                return;
            }
            stage = Stage::CameraBack;
            if (g && cameraTaken) g->startCameraMove(1.0f, cameraBefore);
            return;
        case Stage::CameraBack:
            if (!cameraStill) return;
            if (cameraTaken) {
                cameraTaken = false;
                if (g) g->resetCamera();
                controlToPlayer(true);
            }
            stage = Stage::WalkingOut;
            t.moveTo(100.0f, floorY, 1.0f, 0.0f);
            play(owner(), true, 3.0);
            return;
        case Stage::WalkingOut:
            if (t.trans.x > halfViewWidth() && c) ceo::leave(*c);
            return;
    }
}

Entity* ceo::arrive(LocalGameController& c) {
    const EntityHandle& at = c.owner().info().handle;
    if (!at.scene) return nullptr;
    // Without his archetype the chief executive stays away.
    return spawn("StationMaster", at.scene->name, [&](Entity& e) {
        Transform& t = e.get<Transform>();
        // He comes in on the floor the passengers walk in on.
        float floor = -25.0f;
        if (Entity* st = incidents::firstStation(c)) {
            const Transform& s = st->get<Transform>();
            floor = s.trans.y - 2.0f * s.sca.y - 3.0f;
        }
        t.trans = {-(halfViewWidth() + t.sca.x), floor, 1.0f, 0.0f};
        if (e.has<ScriptComponent>() && e.get<ScriptComponent>().scripts.count(CeoBehaviour::kScriptName))
            e.get<ScriptComponent>().GetScript<CeoBehaviour>().floorY = floor;
    });
}

void ceo::leave(LocalGameController& c) {
    c.visitDone = true;
    c.visitPending = false;
    c.freeKind(int(Incident::ChiefExecutive));
    if (alive(c.visitor)) {
        Entity& v = *c.visitor.entity;
        if (v.has<ScriptComponent>() && v.get<ScriptComponent>().scripts.count(CeoBehaviour::kScriptName))
            v.get<ScriptComponent>().GetScript<CeoBehaviour>().giveCameraBack();
        c.visitor.scene->queueDestroy(c.visitor);
    }
    c.visitor = EntityHandle();
}
