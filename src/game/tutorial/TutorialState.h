#pragma once
// What the tutorial level "LT" knows while it runs: the entities of its
// station scene "Tut1" (the only ones a step can let the player use), the
// element the current step lets through, the guide with its speech bubble,
// the intro's cut-scene and the few entities of the interface scene the
// steps show and hide. Filled while "LT" loads and starts, emptied when it
// goes. Every reference is a checked handle: a step asks alive() first.
//
// The step counter is the bubble's frame: each click on the bubble moves it
// on by one, and the bubble's picture for that frame carries the step's text.

#include <cstdint>
#include <string>
#include <vector>

#include "ecs/Entity.h"
#include "game/tutorial/TutorialClock.h"

class Sprite;
class Level;

// The tutorial runs from step 0 (the intro) to step 31 (the change to the game).
constexpr int kTutorialSteps = 32;

// A (start, length) pair on the game clock.
struct IntroTimer {
    double start = 0.0;
    double length = 0.0;
};

// The camera's visit to the shop whose shutter comes down after the first train.
struct FirstTrainSequence {
    bool armed = false;
    bool zoomedBack = false;
    bool trainSeen = false;
    double wait = 1e16;  // no deadline until the train has left
    double start = 0.0;
};

struct TutorialState {
    std::vector<EntityHandle> entities;  // the entities of "Tut1", each followed by its descendants
    EntityHandle highlighted;            // the one element the player may use now
    EntityHandle buildUI;                // "BuildUI" of "Tut1"
    EntityHandle station;                // "Station" of "Tut1"
    EntityHandle guide;                  // "TutGuy", made by the intro
    EntityHandle cutScene;               // "CutSceneScript": its first text is the caption, its sprite the picture
    EntityHandle cutSceneButton;         // "CutSceneButton"; forgotten once the intro has shown it
    EntityHandle background;             // "BackgroundBlack" of "UIScene"
    EntityHandle outStation;             // the "OutStation" of "SOut" that leads into "Tut1"
    EntityHandle leasePanel;             // the lease panel step 9 brings up
    EntityHandle buildMenu;              // the build menu opened at step 17
    EntityHandle eventMenu;              // "EventMenu" of "Tut1": the events the player can buy
    EntityHandle overlay;                // "FadeOut" of "UIScene"
    IntroTimer intro[3]{{0.0, 2.0}, {0.0, 4.0}, {0.0, 0.0}};
    TutorialClock clock;
    FirstTrainSequence firstTrain;

    void clear();
};

TutorialState& tutorial();

// True while the current level is the tutorial.
bool inTutorial();

// ---- the guide and its bubble
Entity* guide();
// The first child of the guide's group "Panel", or null.
Entity* bubble();
// The step counter (the bubble's frame), -1 without a bubble.
int tutorialStep();
void setTutorialStep(int step);
// `animation` played on the bubble at the frame of the step it stands at.
void playBubble(const std::string& animation = "SpeechBubble");
void setBubbleClickable(bool on);
void showGuideAndBubble(bool on);
void guideMood(const std::string& animation);
// Stops the guide's line and starts `line` on the voice channel.
void say(const std::string& line);
// Stops the guide's line.
void hush();

// What the guide said this tutorial, in order, each with the mixer's clock
// (output frames, 0 without sound) when it began; a stop without a new
// line has an empty name. Emptied as the tutorial starts and kept after it ends, so that a
// run's summary can tell what was heard when.
struct SpokenLine {
    std::string line;
    uint64_t clock = 0;
};
std::vector<SpokenLine>& spokenLines();
// Shows or hides "BackgroundBlack".
void showBackground(bool on);

// ---- plain entity helpers the steps share
void setCollider(Entity& e, bool on);
void setCollider(const EntityHandle& h, bool on);
void setVisible(Entity& e, bool on);
Entity* entityOf(const EntityHandle& h);
// The child `index` of the group "Panel" of `e`, or null.
Entity* panelChild(Entity& e, std::size_t index);
// The first child of the group "DisplayComponent" of `e`, or null.
Entity* displayChild(Entity& e);
void moveToLayer(Entity& e, const std::string& layer);

// ---- the highlight operations
// The first entity of the tutorial's list (a row's plots counted after the
// row, in the order they stand) whose archetype is `name`; null when none.
Entity* findTutorialEntity(const std::string& name, bool needsSprite = false, const std::string& animation = "");
// The highlighted element := the first entity named `name`; unchanged when none.
void highlight(const std::string& name);
// The same among the entities with a sprite showing `animation`.
void highlightByAnimation(const std::string& name, const std::string& animation);
// The highlighted element's sprite goes to `layer`.
void highlightToLayer(const std::string& layer);
// The current element goes back to `layer`; the first entity named `name`
// with a sprite becomes the highlighted element, on "Tutorial3".
void highlightOnLayer(const std::string& layer, const std::string& name);
// The collider of the highlighted element's parent (a plot's row) on or off.
void enableHighlightParent(bool on);
// Makes `e` the highlighted element, on "Tutorial3" and clickable.
void highlightEntity(Entity& e);
