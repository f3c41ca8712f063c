#pragma once
// A station scene's incidents' controller as the save, the --stats summary
// and the state digest write it: one list of its fields, each marked with
// the views that hold it (core/Reports.h). The save keeps what outlasts the
// night (the capacity upgrade's and the stage's days, the stage itself);
// what midnight ends (visits, repairs, fires) is the reports' alone.

#include <cstdint>
#include <string>

#include "core/FieldList.h"
#include "core/Reports.h"

class LocalGameController;

struct SceneControllerState {
    int upgradeDay = -1, getaiDay = 0;
    bool stage = false;     // the open-air stage the player paid for still stands
    unsigned stageTag = 0;  // the tag of its effect among the record's effects
    std::string eventFree;  // per incident kind, 1 while none runs
    int maintenanceCount = 0, powerTripCount = 0, fireCount = 0;
    int firesCaught = 0, repairsFinished = 0;
    bool visitPending = false, visitDone = false, visitor = false;
    bool superstarPending = false, specialPassengerBoarded = false;
    static constexpr auto kFields =
        fieldList(fieldIn("upgradeDay", &SceneControllerState::upgradeDay, -1, 6, kSaved | kInReports),
                  fieldIn("getaiDay", &SceneControllerState::getaiDay, 0, 6, kSaved | kInReports),
                  field("stage", &SceneControllerState::stage, kSavedOptional | kInReports),
                  fieldIn("stageTag", &SceneControllerState::stageTag, 0, INT32_MAX, kSavedOptional),
                  field("eventFree", &SceneControllerState::eventFree, kInDigest),
                  field("maintenanceCount", &SceneControllerState::maintenanceCount, kInDigest),
                  field("powerTripCount", &SceneControllerState::powerTripCount, kInDigest),
                  field("fireCount", &SceneControllerState::fireCount, kInDigest),
                  field("firesCaught", &SceneControllerState::firesCaught, kInStats),
                  field("repairsFinished", &SceneControllerState::repairsFinished, kInStats),
                  field("visitPending", &SceneControllerState::visitPending, kInReports),
                  field("visitDone", &SceneControllerState::visitDone, kInReports),
                  field("visitor", &SceneControllerState::visitor, kInStats),
                  field("superstarPending", &SceneControllerState::superstarPending, kInReports),
                  field("specialPassengerBoarded", &SceneControllerState::specialPassengerBoarded, kInReports));
};

SceneControllerState sceneControllerState(const LocalGameController& controller);
