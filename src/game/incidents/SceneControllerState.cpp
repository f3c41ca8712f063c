/*
 * Copies the incidents' controller into a plain record for the save and the reports, with lists
 * reduced to counts and handles to whether they are alive.
 */
#include "game/incidents/SceneControllerState.h"

#include "game/incidents/LocalGameController.h"

SceneControllerState sceneControllerState(const LocalGameController& c) {
    SceneControllerState s;
    s.upgradeDay = c.upgradeDay;
    s.getaiDay = c.getaiDay;
    // The stage the player paid for stands its three days, saved or not.
    s.stage = alive(c.getai);
    // The effect's tag is read only while the stage lives; otherwise it stays 0.
    s.stageTag = s.stage ? c.effects[10] : 0u;
    // One digit per kind in array order: free, taken, free gives "101".
    for (bool f : c.eventFree) s.eventFree += f ? '1' : '0';
    s.maintenanceCount = int(c.shopsUnderMaintenance.size());
    s.powerTripCount = int(c.shopsUnderRepair.size());
    s.fireCount = int(c.fire.burning.size());
    s.firesCaught = c.firesCaught;
    s.repairsFinished = c.repairsFinished;
    s.visitPending = c.visitPending;
    s.visitDone = c.visitDone;
    s.visitor = alive(c.visitor);
    s.superstarPending = c.superstarPending;
    s.specialPassengerBoarded = c.specialPassengerBoarded;
    return s;
}
