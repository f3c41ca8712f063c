/*
 * Connects names and hook slots of the lower layers to the game's functions. enterGameTables runs
 * the groups one after another; each fills shared registries, and some also set callbacks through
 * which the controller, stations, vehicles, shops and tutorial reach one another. The lambdas
 * entered here look up the game's state when they are called, not when they are entered, so one
 * entry serves ordinary play and the tutorial alike. The order of the groups matters where one
 * wraps what another has set, as the menu hooks do. loadGameTuning is separate and fills the
 * clock, the combos and the leases with their data.
 */
#include "game/GameTables.h"

#include <sstream>

#include "core/FrameTimer.h"
#include "core/Reports.h"
#include "core/Service.h"
#include "ecs/ComponentRegistry.h"
#include "ecs/EntityInfo.h"
#include "game/TheGame.h"
#include "game/basics/IncidentKind.h"
#include "game/controller/ControllerState.h"
#include "game/controller/GlobalGC.h"
#include "game/hud/GameActions.h"
#include "game/incidents/EventTables.h"
#include "game/news/EventLog.h"
#include "game/news/EventLogStats.h"
#include "game/hud/GameScripts.h"
#include "game/hud/Widgets.h"
#include "game/outside/Outside.h"
#include "game/save/SaveFlow.h"
#include "game/shop/BlockBehaviour.h"
#include "game/shop/ComboInfo.h"
#include "game/shop/Combos.h"
#include "game/shop/CreateComponent.h"
#include "game/shop/EconomyComponent.h"
#include "game/hud/InfoHover.h"
#include "game/hud/LeasePanel.h"
#include "game/shop/Leases.h"
#include "game/shop/ShopBuilding.h"
#include "game/shop/ShopInfo.h"
#include "game/shop/ShopMenus.h"
#include "game/shop/ShopStats.h"
#include "game/shop/ShutterBehaviour.h"
#include "game/station/StairsBehaviour.h"
#include "game/station/StationBehaviour.h"
#include "game/station/StationDay.h"
#include "game/station/StationHooks.h"
#include "game/station/StationRecord.h"
#include "game/station/StationState.h"
#include "game/station/StationStats.h"
#include "game/station/TrainBehaviour.h"
#include "game/station/VehicleBehaviour.h"
#include "game/station/WalkerAI.h"
#include "game/tutorial/TutorialActions.h"
#include "game/tutorial/TutorialLevel.h"
#include "game/tutorial/TutorialState.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/unlock/UnlockCutScene.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "script/ScriptComponent.h"
#include "script/ScriptRegistry.h"
#include "ui/ButtonActions.h"
#include "ui/Picking.h"

// The game's rows of the engine's name tables. Every game component,
// script, button action, level hook and level-file record joins here with
// one line; nothing below src/game/ names the game.

namespace {
// ---------------------------------------------------------------- the game level and its interface
void enterBusinessTables() {
    ComponentRegistry& c = ComponentRegistry::instance();
    c.enter<MoneyUIBehaviour>();
    c.enter<PopulationUIBehaviour>();
    c.enter<UIBarBehaviour>();
    c.enter<HappinessBarBehaviour>();
    c.enter<LampPostBehaviour>();
    c.enter<CloudBehaviour>();
    c.enter<DestroyByTime>();
    c.enter<FadeOutBehaviour>();
    c.enter<WinScreenBehaviour>();

    ScriptRegistry& s = ScriptRegistry::instance();
    // The string is the key the script is found by and need not match the class name, so renaming
    // a class must leave it alone. makeScript is instantiated once per type, giving each row its
    // own factory function.
    s.enter("TransitionToNight", &makeScript<TransitionToNight>);
    s.enter("MouseHoverBehaviour", &makeScript<MouseHoverBehaviour>);
    s.enter("MouseHoverBehaviourTwo", &makeScript<MouseHoverBehaviourTwo>);
    s.enter("PatrolAI", &makeScript<PatrolAI>);
    s.enter("ApacheBehaviour", &makeScript<ApacheBehaviour>);
    s.enter("ReindeerBehaviour", &makeScript<ReindeerBehaviour>);
    s.enter("SantaBehaviour", &makeScript<SantaBehaviour>);
    // This one is entered as a component, through the registry fetched at the top, although it
    // stands among the scripts.
    c.enter<SOutStationBehaviour>();

    NameTable<ButtonAction>& a = buttonActionTable();
    a.enter("ChangeScene", gameactions::changeScene);
    a.enter("GoNextDay", gameactions::goNextDay);
    // In the tutorial the cut-scene's button takes the cut-scene away and
    // nothing else: no day starts there.
    a.enter("RemoveCutScene", [](Button& b) {
        // The question is asked at each click, so the same button name keeps working when the
        // player moves between the tutorial and the ordinary game.
        if (inTutorial())
            tutorialActions::removeCutScene(b);
        else
            gameactions::removeCutScene(b);
    });
    // Both calls return a reference to a single slot, and the assignment replaces whatever the
    // slot held. A second assignment elsewhere would silently take over level changes or clicks.
    levelChangeOverlay() = gameactions::levelChangeThroughOverlay;
    ui::clickGate() = dayEndLetsAct;
    thegame::enterGameLevelHooks();
}

void enterBusinessReports() {
    // Builds the "game" section in a value of its own and attaches it at the end. The kInStats
    // mask picks which of the controller's fields appear; the station name, status texts, stations
    // and history are added by hand afterwards.
    statsSections().enter("game", [](Json::Value& stats) {
        GlobalGC& gc = GlobalGC::instance();
        Json::Value g;
        writeFieldsIn(controllerState(gc, gameNow()), g, kInStats);
        g["currentStationName"] = gc.currentStationName();
        Json::Value status(Json::arrayValue);
        for (const StatusMessage& m : gc.atmosphere.statusMessages) status.append(m.text);
        g["status"] = status;
        Json::Value stations(Json::arrayValue);
        // append returns a reference to the element it has just added, so each record's fields are
        // written straight into the array.
        for (auto& [key, r] : stationTable().records())
            writeFieldsIn(recordState(key, r), stations.append(Json::Value()), kInStats);
        g["stations"] = stations;
        g["history"] = historyJson(gc.history);
        stats["game"] = g;
    });
    // Condenses the controller's state into one line of text, so two runs can be compared by
    // comparing strings. Any change to the order or the spacing here changes the digest even when
    // the game played out the same.
    digestParts().enter("game", [] {
        GlobalGC& gc = GlobalGC::instance();
        std::ostringstream out;
        // Nine significant digits are enough to tell any two different 32-bit floats apart; the
        // default six would let small differences vanish. The setting holds for numbers streamed
        // here, not for the text digestText has already made.
        out.precision(9);
        out << digestText(controllerState(gc, gameNow()));
        // A third day with income 120, expense 45 and happiness 0.5 at Sce1 adds " day3 120 45
        // Sce1=0.5".
        for (const DayRecord& d : gc.history) {
            out << " day" << d.day << ' ' << d.income << ' ' << d.expense;
            for (const auto& [scene, h] : d.happiness) out << ' ' << scene << '=' << h;
        }
        // Each flag is written as a bare 0 or 1, the festival flags first: 1, 0 followed by 0, 1
        // reads "1001".
        for (bool f : gc.festivalFree) out << f;
        for (bool f : gc.boughtEventFree) out << f;
        // The stations' records are the "stations" part's.
        return out.str();
    });
}
}  // namespace

namespace {
void enterComponents() {
    ComponentRegistry& r = ComponentRegistry::instance();
    r.enter<StationBehaviour>();
    r.enter<StairsBehaviour>();
    r.enter<WalkerAI>();
    r.enter<TrainBehaviour>();
    r.enter<SmokeBehaviour>();
    r.enter<VehicleBehaviour>();
}

void enterScripts() {
    ScriptRegistry& r = ScriptRegistry::instance();
    r.enter("EmoteBehaviour", &makeScript<EmoteBehaviour>);
    r.enter("SOutTrainBehaviour", &makeScript<SOutTrainBehaviour>);
}

void enterActions() {
    NameTable<ButtonAction>& t = buttonActionTable();
    t.enter("AddTrain", actions::addTrain);
    // Unlike the fare and capacity buttons, the tutorial adds to the ordinary action here instead
    // of replacing it. Whether it is running is noted before the repair, so nothing the repair
    // does can change the answer.
    t.enter("RepairTrain", [](Button& b) {
        const bool tutorial = inTutorial();
        actions::repairTrain(b);
        if (tutorial) tutorialActions::repaired();
    });
    t.enter("IncreaseFare", actions::increaseFare);
    t.enter("DecreaseFare", [](Button& b) {
        if (inTutorial())
            tutorialActions::decreaseFare(b);
        else
            actions::decreaseFare(b);
    });
    t.enter("IncreaseTrainCap", [](Button& b) {
        if (inTutorial())
            tutorialActions::increaseTrainCap(b);
        else
            actions::increaseTrainCap(b);
    });
    t.enter("ToggleEventLog", eventlog::toggleEventLog);
    t.enter("CloseUI", eventlog::closeUI);
    // Two button names lead to the same function; both have to stay for as long as level data may
    // use either.
    t.enter("GoToSceneUI", eventlog::goToSceneUI);
    t.enter("ChangeSceneUILog", eventlog::goToSceneUI);
    t.enter("BuyEventLog", eventlog::buyEventLog);
    t.enter("CloseLogUI", eventlog::closeLogUI);
}

// The shops: plots and rows, building and selling, combos and leases.
void enterShopTables() {
    ComponentRegistry& c = ComponentRegistry::instance();
    c.enter<EconomyComponent>();
    c.enter<BlockBehaviour>();
    c.enter<ShutterBehaviour>();
    c.enter<ShopInfo>();
    c.enter<CreateComponent>();

    NameTable<ButtonAction>& a = buttonActionTable();
    a.enter("SellShop", shopactions::sellShop);
    a.enter("BuildShop", shopactions::buildShop);
    a.enter("DisplayMenu", shopactions::displayMenu);
    a.enter("DisplayNewMenu", shopactions::displayNewMenu);
    a.enter("NewChangePanel", shopactions::newChangePanel);
    a.enter("ChangeShopPanel", shopactions::changeShopPanel);
    a.enter("InfoBut", shopactions::infoBut);
    a.enter("ChangeInfoPanel", shopactions::changeInfoPanel);
    a.enter("InfoChildSwap", shopactions::infoChildSwap);
    a.enter("CheckSpawnLease", shopactions::checkSpawnLease);
    a.enter("ToggleLease", shopactions::toggleLease);
    a.enter("ConfirmLease", shopactions::confirmLease);

    ScriptRegistry& s = ScriptRegistry::instance();
    s.enter("LeaseButtonBehaviour", &makeScript<LeaseButtonBehaviour>);
    s.enter("LeasePanelBehaviour", &makeScript<LeasePanelBehaviour>);
    s.enter("InfoHover", &makeScript<InfoHover>);
    s.enter("BuildReason", &makeScript<BuildReason>);

    EventHandler<BuiltEvent>& built = EventHandler<BuiltEvent>::instance();
    // Taking the handler off first means that entering the tables again does not leave it
    // subscribed twice, which would answer one BuiltEvent with two builds.
    built.unsubscribe(buildCarriedShop);
    built.subscribe(buildCarriedShop);
    joinShopsAndPassengers();
}

// The evenings that open a station end with its cut scene.
void enterUnlockTables() {
    // The key comes from the script's own constant, so code that uses the constant and this row
    // cannot drift apart.
    ScriptRegistry::instance().enter(UnlockCutSceneBehaviour::kScriptName, &makeScript<UnlockCutSceneBehaviour>);
    buttonActionTable().enter("EndUnlockCutScene", unlockactions::endUnlockCutScene);
    LeasePanelHooks& hooks = leasePanelHooks();
    hooks.stationUnlockCutScene = startUnlockCutScene;
    // The handle is fetched and tested at each call, so the answer turns false as soon as the cut
    // scene's entity is gone.
    hooks.cutSceneShowing = [] { return alive(unlockCutScene()); };
}

// Passengers reach a waiting vehicle's places only through these, so that
// the day's reset can clear what they reserved.
void joinVehiclesAndPassengers() {
    VehicleHooks& h = vehicleHooks();
    // reserved and riders return references, so the caller changes the vehicle's own counters; the
    // int& return type must stay, or the lambda would hand out a copy. Both need an entity that
    // has VehicleBehaviour. Only capacity can be asked of any entity, and it gives 0 without the
    // component, which means no places.
    h.reserved = [](Entity& v) -> int& { return v.get<VehicleBehaviour>().reserved; };
    h.capacity = [](Entity& v) { return v.has<VehicleBehaviour>() ? v.get<VehicleBehaviour>().capacity : 0; };
    h.riders = [](Entity& v) -> int& { return v.get<VehicleBehaviour>().riders; };
    // The panic button's vehicle has gone: the event can be bought again.
    h.stoppingVehicleLeft = [](Entity&) {
        GlobalGC::instance().boughtEventFree[incidentkinds::boughtIndex(Incident::PanicButton)] = true;
    };
}

void enterReports() {
    // Stats sections and digest parts are separate tables, so one name may stand in both. A
    // section without a digest part, such as "buildButtons", shows in the stats but has no part of
    // its own in the digest.
    statsSections().enter("stations", writeStationStats);
    digestParts().enter("stations", stationDigest);
    statsSections().enter("shops", writeShopStats);
    digestParts().enter("shops", shopDigest);
    statsSections().enter("buildButtons", writeBuildButtonStats);
    statsSections().enter("outsideStations", writeOutsideStats);
    // The log's functions take the log as an argument, so small lambdas fetch it from the
    // controller at each call.
    statsSections().enter("eventLog",
                          [](Json::Value& stats) { writeEventLogStats(GlobalGC::instance().eventLog, stats); });
    digestParts().enter("eventLog", [] { return eventLogDigest(GlobalGC::instance().eventLog); });
}

// The controller's day and the stations meet here: the stations ask the
// controller for the hour's rates, the week day, the day's end and the purse;
// the controller keeps the stations' records once the game level runs, and
// asks the stations for their names.
void joinControllerAndStations() {
    GlobalGC& gc = GlobalGC::instance();
    // From here on the controller calls the stations only through these slots, and the stations
    // call back through the hooks set below. Neither side has to include the other for it.
    gc.stationHooks.upkeep = updateStationRecord;
    gc.stationHooks.endOfDay = stationsEndOfDay;
    gc.stationHooks.newDay = stationsNewDay;
    gc.stationHooks.restoreScenery = stationsRestoreScenery;
    gc.stationHooks.stationName = [](Entity& e) {
        return e.has<StationBehaviour>() ? e.get<StationBehaviour>().stationName_ : std::string();
    };
    StationHooks& h = stationHooks();
    // Copies the current hour's figures into a fresh SpawnRates at each call, so the caller sees
    // the new hour as soon as the clock moves on. The weights are filled by position: the order
    // SB, SG, CJ, GS, BM, LD has to match the order in which the reader indexes them.
    h.currentHour = [] {
        const HourRecord& r = GlobalGC::instance().clock.hour();
        SpawnRates rates;
        rates.humanMod = r.HumanMod_;
        rates.trainMod = r.TrainMod_;
        rates.vehicleMod = r.VehicleMod_;
        rates.weights = {r.SBSpawnMod_, r.SGSpawnMod_, r.CJSpawnMod_, r.GSSpawnMod_, r.BMSpawnMod_, r.LDSpawnMod_};
        return rates;
    };
    h.weekDay = [] { return GlobalGC::instance().clock.dayCounter_; };
    h.dayEnded = [] { return GlobalGC::instance().clock.dayEnd_; };
    h.globalHappinessRate = [] { return GlobalGC::instance().globalHappinessRate; };
}
// The saved game: written as each day of a game settles, offered by the
// main menu's "Continue", put back by the game level's first frame.
void enterSaveTables() {
    GlobalGC::instance().daySettled = savegame::saveSettledDay;
    GlobalGC::instance().dayBegun = savegame::recordMorning;
    statsSections().enter("mornings", savegame::writeMornings);
    statsSections().enter("playerNotices", savegame::writePlayerNotices);
    buttonActionTable().enter("ContinueGame", savegame::continueGame);
    // Both menus, the first one and the one the pause's "Main Menu" leads to.
    for (const char* name : {levelnames::kMenu, levelnames::kMenuAgain}) {
        // A menu without hooks gets an empty row first, so the lookup on the next line always
        // finds one to refer to.
        if (!levelHookTable().find(name)) levelHookTable().enter(name, LevelHooks{});
        LevelHooks& menu = *levelHookTable().find(name);
        // The init hook already in the row is copied before the slot is overwritten, and the new
        // hook carries that copy: it offers "Continue" first, then runs the old one. Only a hook
        // set before this point is kept; one assigned later would replace the pair. Each run of
        // this loop wraps the hook once more, so running it twice would offer "Continue" twice.
        auto menuInit = menu.hasInit ? menu.onInit : nullptr;
        menu.hasInit = true;
        menu.onInit = [menuInit](Level& l) {
            savegame::offerContinue(l);
            if (menuInit) menuInit(l);
        };
    }
}

// The tutorial level "LT": its hooks, its scenes' records, its steps and
// its actions.
void enterTutorial() {
    enterTutorialTables();
    NameTable<ButtonAction>& a = buttonActionTable();
    a.enter("ChangeSpeech", tutorialSteps::changeSpeech);
    a.enter("CloseLeaseTut", tutorialActions::closeLeaseTut);
    // The hook stays set in ordinary play too, where it does nothing, so its caller need not know
    // about the tutorial.
    buildTutorialHooks().highlight = [](const std::string& element) {
        if (inTutorial()) tutorialActions::buildShop(element);
    };
    statsSections().enter("tutorial", [](Json::Value& stats) {
        // Outside the tutorial the section is left out altogether, not written with idle values.
        if (!inTutorial()) return;
        Json::Value t;
        t["step"] = tutorialStep();
        const EntityHandle& h = tutorial().highlighted;
        // The highlighted element may have been destroyed since it was chosen, so its name is read
        // only while the handle is alive.
        t["highlighted"] = alive(h) ? h.entity->info().archetypeName : "";
        t["dim"] = tutorialDim();
        t["hour"] = tutorial().clock.hour;
        t["minute"] = tutorial().clock.minute;
        stats["tutorial"] = t;
    });
    statsSections().enter("tutorialVoice", [](Json::Value& stats) {
        if (spokenLines().empty()) return;
        Json::Value lines(Json::arrayValue);
        for (const SpokenLine& l : spokenLines()) {
            Json::Value one;
            one["line"] = l.line;
            // Naming the 64-bit type settles which JsonCpp constructor is used, whatever integer
            // type the clock has.
            one["clock"] = Json::UInt64(l.clock);
            lines.append(one);
        }
        stats["tutorialVoice"] = lines;
    });
}
}  // namespace

// Enters every group once. The business tables come first because they enter the game level's
// hooks; the save tables come later and wrap the menu init hooks they find. A new group that sets
// a menu's init hook belongs before enterSaveTables.
void enterGameTables() {
    enterBusinessTables();
    enterBusinessReports();
    enterComponents();
    enterScripts();
    enterActions();
    joinVehiclesAndPassengers();
    enterReports();
    joinControllerAndStations();
    enterShopTables();
    enterUnlockTables();
    enterEventTables();
    enterSaveTables();
    enterTutorial();
}

// Fills objects that live as long as the process, the controller's own clock among them. It passes
// back no result, so a caller cannot tell from here whether the loading succeeded.
void loadGameTuning() {
    loadClock(DayClock::kPath, GlobalGC::instance().clock);
    ComboTable::instance().load();
    LeaseManager::instance().loadLeases();
}
