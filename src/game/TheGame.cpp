#include "game/TheGame.h"

#include "ecs/EntityInfo.h"
#include "game/basics/GamePart.h"
#include "game/controller/GlobalGC.h"
#include "game/incidents/Festivals.h"
#include "game/save/SaveFlow.h"
#include "game/hud/LeasePanel.h"
#include "game/shop/Leases.h"
#include "game/station/StationHooks.h"
#include "game/station/StationRecord.h"
#include "game/station/WalkerAI.h"
#include "game/tutorial/TutorialLevel.h"
#include "game/unlock/UnlockCutScene.h"
#include "level/Level.h"
#include "level/LevelNames.h"

#include <memory>

namespace {
std::unique_ptr<thegame::Game>& theGame() {
    static std::unique_ptr<thegame::Game> game;
    return game;
}
}  // namespace

thegame::Game::Game() {
    GamePart<StationTable>::lend(&stations);
    GamePart<festivals::Decorations>::lend(&decorations);
    GamePart<EmoteLimitTable>::lend(&emoteLimits);
    GamePart<TutorialState>::lend(&tutorial);
}

thegame::Game::~Game() {
    GamePart<StationTable>::lend(nullptr);
    GamePart<festivals::Decorations>::lend(nullptr);
    GamePart<EmoteLimitTable>::lend(nullptr);
    GamePart<TutorialState>::lend(nullptr);
}

const thegame::Game* thegame::current() { return theGame().get(); }

void thegame::makeState() {
    // A new game object: no station records, no decorations, no mood bubble
    // of the last game counted, no tutorial step. The controller's purse,
    // flags and news as a game starts, nothing leased and no panel up.
    theGame().reset();
    theGame() = std::make_unique<Game>();
    GlobalGC::instance().newGame();
    LeaseManager::instance().resetLeases();
    openLeasePanel() = EntityHandle();
}

void thegame::dropState() {
    theGame().reset();
    LeaseManager::instance().resetLeases();
    openLeasePanel() = EntityHandle();
    unlockCutScene() = EntityHandle();
}

void thegame::enterGameLevelHooks() {
    LevelHooks game;
    game.hasInit = game.hasUpdate = game.hasFree = game.hasUnload = true;
    game.onInit = [](Level& l) {
        makeState();
        // The controller keeps the stations' records while its level runs;
        // elsewhere (the menus' backdrop) each record's first station keeps its own.
        stationHooks().controllerKeepsRecords = true;
        GlobalGC::instance().StartGame(l);
    };
    game.onUpdate = [](Level& l) {
        // A save chosen in the menu is put back before the game's first frame runs.
        savegame::continueChosenSave(l);
        GlobalGC::instance().UpdateController(l);
    };
    game.onFree = [](Level& l) {
        GlobalGC::instance().onFree(l);
        dropState();
    };
    game.onUnload = [](Level& l) {
        GlobalGC::instance().onUnload(l);
        stationHooks().controllerKeepsRecords = false;
    };
    levelHookTable().enter(levelnames::kGame, game);

    // The tutorial is a game of its own: its state is made before its scene
    // files load, since its station enters the station table while they do.
    LevelHooks tutorial;
    tutorial.hasLoad = tutorial.hasInit = tutorial.hasUpdate = tutorial.hasUnload = true;
    tutorial.onLoad = [](Level& l) {
        makeState();
        tutorialLevel::onLoad(l);
    };
    tutorial.onInit = tutorialLevel::onInit;
    tutorial.onUpdate = tutorialLevel::onUpdate;
    tutorial.onUnload = [](Level& l) {
        tutorialLevel::onUnload(l);
        dropState();
    };
    levelHookTable().enter(levelnames::kTutorial, tutorial);
}
