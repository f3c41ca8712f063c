#include "game/station/VehicleBehaviour.h"

#include "core/FrameTimer.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "game/station/StationBehaviour.h"
#include "game/station/StationHooks.h"
#include "level/Level.h"

float vehicleEdge(float halfLength) { return halfViewWidth() + halfLength; }

void VehicleBehaviour::init() {
    if (levelKindOf(owner()) == LevelKind::Prototype) return;
    Transform& t = dependency<Transform>();
    headingRight = t.trans.x < 0.0f;
    t.moveTo(0.0f, t.trans.y, t.trans.z, t.trans.w);
}

void VehicleBehaviour::update() {
    if (levelKindOf(owner()) == LevelKind::Prototype) return;
    Transform& t = dependency<Transform>();
    const float edge = vehicleEdge(t.sca.x);
    const EntityHandle& self = owner().info().handle;
    // Out of view: gone. A vehicle that has driven onto its far edge has
    // left as well; the edge itself is where it entered, so only the far one
    // counts.
    const float farX = headingRight ? edge : -edge;
    const bool atFarEdge = !t.moving && (headingRight ? t.trans.x >= farX : t.trans.x <= farX) && !stops;
    if (t.trans.x > edge || t.trans.x < -edge || atFarEdge) {
        if (StationRecord* r = record_.find(owner()))
            if (r->waitingVehicle.id == self.id) r->waitingVehicle = EntityHandle::none();
        if (self.scene) self.scene->queueDestroy(self);
        return;
    }
    if (t.moving) return;
    if (!stops) {
        t.moveTo(farX, t.trans.y, t.trans.z, t.trans.w);
        return;
    }
    StationRecord& r = record_.lookup(owner());
    if (!alive(r.waitingVehicle)) {
        r.waitingVehicle = self;
        parkTime = kParkTime;
        parkedAt = gameNow();
        return;
    }
    // Only one vehicle waits at a station: another stopping vehicle drives on
    // and leaves the waiting one its passengers.
    if (r.waitingVehicle.id != self.id) {
        stops = false;
        return;
    }
    if (gameNow() - parkedAt > parkTime && reserved == riders) {
        stops = false;
        r.waitingVehicle = EntityHandle::none();
        r.vehicleRiders += riders;
        // Its riders have left the station with it, as a train's do.
        r.population -= riders;
        if (vehicleHooks().stoppingVehicleLeft) vehicleHooks().stoppingVehicleLeft(owner());
    }
}
