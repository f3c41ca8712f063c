#include "ecs/EntityInfo.h"
#include "ecs/ObjectFactory.h"

// Each entry hands particular entities of a particular scene file to the
// part of the game that drives them. The bodies are filled by those parts.
namespace {
// "LT" "Tut1": every entity and its descendants join the tutorial's list;
// "BuildUI" and "Station" become the tutorial's build menu and station.
void tutorialScene(Entity&) {}
// "LT" "CutScene": "CutSceneScript" gives the caption and picture,
// "CutSceneButton" the button.
void tutorialCutScene(Entity&) {}
// "LT" "UIScene": "Clock" gives the tutorial clock's texts,
// "BackgroundBlack" the black background.
void tutorialInterface(Entity&) {}
// "LT" "SOut": the "OutStation" whose button leads to "Tut1".
void tutorialOutside(Entity&) {}
// "L1" "UIScene": "Clock" gives the day clock its two texts.
void gameInterface(Entity&) {}

struct Record {
    const char* level;
    const char* scene;
    void (*record)(Entity&);
};
const Record kRecords[] = {
    {"LT", "Tut1", tutorialScene},   {"LT", "CutScene", tutorialCutScene}, {"LT", "UIScene", tutorialInterface},
    {"LT", "SOut", tutorialOutside}, {"L1", "UIScene", gameInterface},
};
}  // namespace

void recordLevelFileEntity(const std::string& levelName, const std::string& sceneName, Entity& entity) {
    for (const Record& r : kRecords)
        if (levelName == r.level && sceneName == r.scene) r.record(entity);
}
