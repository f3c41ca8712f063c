/*
 * Runs the tutorial level from load to unload. As the level's entities are made, the callbacks
 * entered by enterTutorialTables store handles in the shared tutorial state, and onInit uses them
 * to set the opening scene. Each frame onUpdate plays the intro, moves the clock, follows the
 * first train and, once a guide exists, applies the rules of the current step. The intro and the
 * train sequence are told by timers and flags in that state, so clearing it at load and unload is
 * what makes a new run start afresh.
 */
#include "game/tutorial/TutorialLevel.h"

#include "audio/SoundManager.h"
#include "core/FrameTimer.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "game/controller/GlobalGC.h"
#include "game/hud/Widgets.h"
#include "game/shop/BlockBehaviour.h"
#include "game/shop/Leases.h"
#include "game/shop/ShutterBehaviour.h"
#include "game/station/StationBehaviour.h"
#include "game/station/StationRecord.h"
#include "game/tutorial/TutorialState.h"
#include "game/tutorial/TutorialSteps.h"
#include "graphics/FontComponent.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSheet.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "level/ObjectFactory.h"
#include "level/Spawn.h"
#include "ui/BoxCollider.h"
#include "ui/Button.h"

namespace {
// Null once the cut-scene entity is gone, which also ends stepIntro, since it returns without a
// caption.
TextDetails* caption() {
    Entity* e = entityOf(tutorial().cutScene);
    if (!e || !e->has<FontComponent>() || e->get<FontComponent>().records.empty()) return nullptr;
    return &e->get<FontComponent>().records.front();
}

StationBehaviour* tutorialStation() {
    Entity* e = entityOf(tutorial().station);
    return e && e->has<StationBehaviour>() ? &e->get<StationBehaviour>() : nullptr;
}

// The entity and its descendants, depth first, group by group.
void appendWithDescendants(Entity& e, std::vector<EntityHandle>& out) {
    out.push_back(e.info().handle);
    // An entity without a ParentComponent has no children, and there the recursion ends.
    if (!e.has<ParentComponent>()) return;
    for (auto& [name, group] : e.get<ParentComponent>().groups())
        for (ChildComponent* c : group)
            if (c) appendWithDescendants(c->owner(), out);
}
}  // namespace

namespace tutorialLevel {

namespace {
// The guide's bubble is on a sheet of its own, held while the level is:
// read as the level loads, the frame that first shows the guide does not
// wait for it.
uint32_t bubbleSheet = 0;

// A nonzero bubbleSheet means that the texture is held. Asking twice for the same state does
// nothing, so each hold is matched by one release. If the animation is not found, the value stays
// 0 and nothing is released later.
void holdBubbleSheet(bool hold) {
    GraphicsClass* g = Service<GraphicsClass>::get();
    if (!g) return;
    if (hold && !bubbleSheet) {
        if (const Animation* a = SpriteSheetRegistry::instance().find("SpeechBubble")) bubbleSheet = a->texture;
        if (bubbleSheet) g->holdTexture(bubbleSheet);
    } else if (!hold && bubbleSheet) {
        g->releaseTexture(bubbleSheet);
        bubbleSheet = 0;
    }
}
}  // namespace

void onLoad(Level&) {
    // This has to come before the level's entities report themselves: cleared later, the state
    // would lose the handles onInit needs.
    tutorial().clear();
    if (SoundManager* sound = Service<SoundManager>::get()) sound->playMusic("ZiruzoZovoBGM");
    holdBubbleSheet(true);
}

void onInit(Level& level) {
    TutorialState& t = tutorial();
    const double now = gameNow();
    bool overlayFound = false;
    if (Scene* ui = level.sceneNamed(levelnames::kInterfaceScene))
        for (Entity& e : ui->entities) {
            // Only the first overlay found is taken. It loses any scene change still pending, so
            // one left waiting cannot fire in the tutorial.
            if (e.info().archetypeName == "FadeOut" && e.has<FadeOutBehaviour>() && !overlayFound) {
                overlayFound = true;
                t.overlay = e.info().handle;
                FadeOutBehaviour& f = e.get<FadeOutBehaviour>();
                f.pendingSceneChange = {};
                f.tutorialLinePlayed = false;
                e.get<Transform>().trans = {0.0f, 0.0f, 1.0f, 0.0f};
            }
            // The guide sets the pace: no step asks for another speed.
            if (e.info().archetypeName == "SpeedButton") setCollider(e, false);
        }
    GlobalGC& gc = GlobalGC::instance();
    // Exactly the price of the platform's enlargement in increaseTrainCap, the first thing the
    // player pays for.
    gc.purse.money = 100;
    // The event the guide shows is bought today, whatever a game before
    // left of its day.
    gc.boughtEventFree.fill(true);
    gc.clock.dayEnd_ = false;
    spokenLines().clear();
    stationTable().lookup({levelnames::kTutorial, levelnames::kTutorialStation});
    // All the intro's timers start together, so their lengths count from the level's start and not
    // from one another's end. With lengths of 3 and 6, the first line would stay until second 3
    // and the second until second 6.
    for (IntroTimer& timer : t.intro) timer.start = now;
    t.clock.reset(level, now);
    // At the start nothing in the station answers a click, and the event
    // menu waits out of sight for the step that shows it.
    for (const EntityHandle& h : t.entities) setCollider(h, false);
    if (Entity* menu = entityOf(t.eventMenu)) setVisible(*menu, false);
    if (TextDetails* c = caption()) {
        c->offset = {-15.0f, 0.0f, 0.0f, 0.0f};
        c->scale = 2.0f;
    }
    // The picture stays hidden while the caption tells the story; stepIntro shows it after the
    // second line.
    if (Entity* picture = entityOf(t.cutScene)) {
        if (picture->has<Sprite>()) picture->get<Sprite>().visible = false;
    }
    // The cut-scene's button waits for the intro's end.
    setCollider(t.cutSceneButton, false);
    t.firstTrain = FirstTrainSequence();
    t.firstTrain.start = now;
}

void stepIntro(double now) {
    TutorialState& t = tutorial();
    TextDetails* c = caption();
    if (!c) return;
    const double elapsed0 = now - t.intro[0].start, elapsed1 = now - t.intro[1].start;
    if (elapsed0 <= t.intro[0].length)
        c->text = "I lost my job...";
    else if (elapsed1 <= t.intro[1].length)
        c->text = "Until...";
    else
        c->text = "";
    // Up to here the screen shows words only. Past it the picture is made visible each frame, and
    // the button has to wait for the third timer as well.
    if (elapsed1 <= t.intro[1].length) return;
    if (Entity* picture = entityOf(t.cutScene); picture && picture->has<Sprite>())
        picture->get<Sprite>().visible = true;
    // The button's handle doubles as the mark that this part is still to be done: it is emptied at
    // the end, so later frames stop here and no second guide is made.
    if (now - t.intro[2].start < t.intro[2].length || !alive(t.cutSceneButton)) return;
    setCollider(t.cutSceneButton, true);
    Entity* g = spawn("TutGuy", levelnames::kInterfaceScene);
    if (g) {
        g->get<Transform>().trans = {-61.0f, -25.5f, 0.0f, 0.0f};
        t.guide = g->info().handle;
        guideMood("SMHappyIcon");
        if (Entity* b = bubble(); b && b->has<Sprite>()) {
            b->get<Sprite>().currFrameIndex = 0;
            b->get<Sprite>().isPlaying = false;
            playBubble();
            // The guide speaks once the player has left the cut-scene.
            setCollider(*b, false);
        }
    }
    // Once only.
    t.cutSceneButton = EntityHandle();
}

// Runs in phases, one call a frame, once increaseTrainCap has armed it: wait for the train to come
// in; when it has left, move the camera to the shop and lower its shutter; hold for 3 seconds;
// move the camera home; when it rests, go on to the next step.
void stepFirstTrain(double now) {
    FirstTrainSequence& s = tutorial().firstTrain;
    StationBehaviour* st = tutorialStation();
    GraphicsClass* g = Service<GraphicsClass>::get();
    if (!s.armed || !st) return;
    const bool cameraMoving = g && g->cameraMoving();
    // False throughout the train's visit, as the wait is then 1e16 seconds; it can turn true only
    // after the shop has been shown and the wait set to 3.
    const bool waitOver = now - s.start > s.wait;
    // This branch serves twice: before the train arrives, and again during the 3 seconds at the
    // shop, because trainSeen is put back to false there.
    if (!s.trainSeen && !waitOver) {
        s.trainSeen = st->trainIN_;
        return;
    }
    if (s.trainSeen && !st->trainIN_ && !cameraMoving && !waitOver) {
        highlight("Block");
        // highlight has put its find into tutorial().highlighted. The shop is the row's plot 0; if
        // there is none, the camera stays where it is but the wait below still starts, so the
        // sequence cannot stall.
        Entity* row = entityOf(tutorial().highlighted);
        Entity* shop = row && row->has<BlockBehaviour>() ? row->get<BlockBehaviour>().plot(0) : nullptr;
        if (shop) {
            const Vec4& p = shop->get<Transform>().trans;
            if (g) g->startCameraMove(1.3f, Vec3{p.x, p.y, -40.0f});
            // The night comes: the shop whose lease has run out closes.
            if (ShutterBehaviour* shutter = shutterOf(*shop)) shutter->comeDown();
        }
        s.wait = 3.0;
        s.trainSeen = false;
        s.start = now;
        return;
    }
    if (waitOver && !s.zoomedBack) {
        if (g) g->startCameraMove(1.0f, g->homePosition());
        // cameraMoving was read before this move began, so the end of the move can be judged only
        // from the next frame on. The flag also keeps the move from being started again.
        s.zoomedBack = true;
        return;
    }
    if (waitOver && s.zoomedBack && !cameraMoving) {
        // A clock at 22:10 jumps to 22:30; one already at 23:05 stays, since advanceTo does not go
        // back.
        tutorial().clock.advanceTo(22, 30);
        // Disarmed before the step goes on, so the step is raised only once for each train
        // sequence.
        s.armed = false;
        setTutorialStep(tutorialStep() + 1);
        playBubble();
        setBubbleClickable(true);
        showGuideAndBubble(true);
        guideMood("SMAnnoyingIcon");
        say("Tutorial_7");
    }
}

void stepGates() {
    const int f = tutorialStep();
    // Clicking the bubble cannot skip the lease step; closeLeaseTut, which sets step 13, is the
    // way on.
    if (f == 12) setBubbleClickable(false);
    // The broken train's repair button answers only at the step that asks
    // for it: repaired before, it would leave nothing to repair then, and the
    // tutorial could not go on.
    if (StationBehaviour* st = tutorialStation(); st && st->owner().info().handle.scene)
        for (Entity& e : st->owner().info().handle.scene->entities)
            if (e.info().archetypeName == "RepairTrain") setCollider(e, f == 25);
    if (f == 27) tutorialSteps::eventMenuFrame();
    if (f == 24) {
        StationBehaviour* st = tutorialStation();
        // Step 24 needs a train to talk about. One is spawned only while none is alive, so the
        // bubble is shown again just once for that train.
        if (st && !alive(st->currentTrain_)) {
            st->spawnTrain();
            if (Entity* b = bubble()) setVisible(*b, true);
            setBubbleClickable(true);
        }
    }
}

void onUpdate(Level&) {
    const FrameTimer* timer = Service<FrameTimer>::get();
    // Without a timer the time stays 0 and nothing that waits for time moves on.
    const double now = timer ? timer->gameTime : 0.0;
    stepIntro(now);
    tutorial().clock.step(now, timer ? timer->gameFrameTime : 0.0);
    stepFirstTrain(now);
    // The guide is made at the intro's end, so no step rule applies before that. It runs after
    // stepFirstTrain, so a step taken there has its rules applied in the same frame.
    if (guide()) stepGates();
}

void onUnload(Level& level) {
    holdBubbleSheet(false);
    tutorial().clear();
    // The dimming is kept outside the tutorial state, so clear does not reach it and it is
    // switched off by itself.
    tutorialDim() = false;
    GlobalGC::instance().onUnload(level);
}

}  // namespace tutorialLevel

void enterTutorialTables() {
    enterLevelFileRecord(levelnames::kTutorial, levelnames::kTutorialStation, [](Entity& e) {
        TutorialState& t = tutorial();
        // Children are collected too, so onInit can switch off the colliders of whole subtrees and
        // not just of the entities named in the level.
        appendWithDescendants(e, t.entities);
        const std::string& name = e.info().archetypeName;
        if (name == "BuildUI") {
            t.buildUI = e.info().handle;
            // The build interface is also the first highlight, so the first buildShop has
            // something to let go of.
            t.highlighted = e.info().handle;
        } else if (name == "Station") {
            t.station = e.info().handle;
        } else if (name == "EventMenu") {
            t.eventMenu = e.info().handle;
        }
    });
    enterLevelFileRecord(levelnames::kTutorial, levelnames::kCutScene, [](Entity& e) {
        const std::string& name = e.info().archetypeName;
        if (name == "CutSceneScript") tutorial().cutScene = e.info().handle;
        if (name == "CutSceneButton") tutorial().cutSceneButton = e.info().handle;
    });
    enterLevelFileRecord(levelnames::kTutorial, levelnames::kInterfaceScene, [](Entity& e) {
        if (e.info().archetypeName == "BackgroundBlack") tutorial().background = e.info().handle;
    });
    enterLevelFileRecord(levelnames::kTutorial, levelnames::kOutsideScene, [](Entity& e) {
        // The name alone is not enough: only the outside station whose button leads to the
        // tutorial's station is kept.
        if (e.info().archetypeName == "OutStation" && e.has<Button>() &&
            e.get<Button>().buttondata_ == levelnames::kTutorialStation)
            tutorial().outStation = e.info().handle;
    });
    enterTutorialSteps();
}
