#pragma once
// The head-up display and the small timed effects of the game's scenes:
// the money, stranded-count and station-name readouts, the happiness bars,
// street lamps, clouds, short-lived labels, the full-screen black overlay
// that covers scene changes and the day's end, and the end-of-day screen.
// Their look comes from the level and archetype files.

#include <json/json.h>

#include <functional>
#include <string>

#include "core/FieldList.h"
#include "core/Vec4.h"
#include "ecs/Component.h"
#include "ecs/Transform.h"
#include "graphics/FontComponent.h"
#include "graphics/Sprite.h"

class Button;

// A named text record found once, followed only while the entity that holds
// it lives.
class TextRef {
public:
    // Looks `nameid` up among the registered texts; false when there is none.
    bool find(const std::string& nameid);
    TextDetails* get() const;
    // The entity that holds the text, while it lives.
    Entity* holder() const { return alive(owner_) ? owner_.entity : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

private:
    TextDetails* text_ = nullptr;
    EntityHandle owner_;
};

class MoneyUIBehaviour : public Component<MoneyUIBehaviour, FontComponent> {
public:
    static constexpr std::string_view kName = "MoneyUIBehaviour";
    explicit MoneyUIBehaviour(Entity& owner) : Component(owner) {}
    TextRef text;
    void init() { text.find("MoneyUI"); }
    void update();
    // "$" and the money truncated toward zero.
    static std::string moneyText(float money);
};

class PopulationUIBehaviour : public Component<PopulationUIBehaviour, FontComponent> {
public:
    static constexpr std::string_view kName = "PopulationUIBehaviour";
    explicit PopulationUIBehaviour(Entity& owner) : Component(owner) {}
    TextRef text;
    double lastRefresh = 0.0;
    double refreshInterval = 0.5;
    void init();
    void update();
};

class UIBarBehaviour : public Component<UIBarBehaviour, FontComponent> {
public:
    static constexpr std::string_view kName = "UIBarBehaviour";
    explicit UIBarBehaviour(Entity& owner) : Component(owner) {}
    TextRef text;
    double lastTrain = 0.0, trainInterval = 2.0;
    double lastVehicle = 0.0, vehicleInterval = 2.0;
    void init();
    void update();
};

class HappinessBarBehaviour : public Component<HappinessBarBehaviour, Transform> {
public:
    static constexpr std::string_view kName = "HappinessBarBehaviour";
    explicit HappinessBarBehaviour(Entity& owner);
    float fullScale = 8.0f;
    Vec4 originalPos;
    float shakeSpeed = 1.0f;  // kept in the files; nothing moves by it
    bool inUIScene = false;
    EntityHandle cachedStation;
    EntityHandle face;  // the interface bar's "HappinessFace", found at its start

    // "UIScene" is not copied: only a level file says which bar is the interface's.
    static constexpr auto kFields = fieldList(field("originalPos", &HappinessBarBehaviour::originalPos),
                                              field("shakeSpeed", &HappinessBarBehaviour::shakeSpeed),
                                              field("UIScene", &HappinessBarBehaviour::inUIScene, kRead | kWrite));
    // The listed fields, then "cheat_", which sets the shake speed.
    void read(const Json::Value& json);
    void init();
    void update();
    // The bar's colour for its fill s (0 empty .. 1 full).
    static Colour colourFor(float fill);
    // The face for a happiness, at the levels of the status lines:
    // "FaceHappy", "FaceNeutral" or "FaceSad".
    static const char* faceFor(float happiness);
};

class LampPostBehaviour : public Component<LampPostBehaviour, Sprite> {
public:
    static constexpr std::string_view kName = "LampPostBehaviour";
    explicit LampPostBehaviour(Entity& owner) : Component(owner) {}
    bool switchedOn = false, switchedOff = false;
    void init();
    void update();
    void switchOn();
    void switchOff();
};

class CloudBehaviour : public Component<CloudBehaviour, Transform> {
public:
    static constexpr std::string_view kName = "CloudBehaviour";
    explicit CloudBehaviour(Entity& owner) : Component(owner) {}
    void init();
    void update();
};

class DestroyByTime : public Component<DestroyByTime> {
public:
    static constexpr std::string_view kName = "DestroyByTime";
    explicit DestroyByTime(Entity& owner) : Component(owner) {}
    float lifeTime_ = 0.0f;
    double startTime = 0.0;
    double lifetime = 0.0;
    bool reduceAlpha_ = false;
    bool fadeText = false;

    static constexpr auto kFields =
        fieldList(field("lifeTime_", &DestroyByTime::lifeTime_), field("reduceAlpha_", &DestroyByTime::reduceAlpha_));
    // The listed fields, the widened lifetime and the text fade; the copy's
    // life starts now.
    void copyTo(DestroyByTime& other) const;
    void init();
    void update();
};

// A scene change waiting for the overlay to go black: what it needs is copied
// when it is asked for, since the button that asked may be gone by then.
struct PendingSceneChange {
    bool pending = false;
    std::string fromScene;  // the asking button's scene
    std::string target;     // the scene to show
};

class FadeOutBehaviour : public Component<FadeOutBehaviour> {
public:
    static constexpr std::string_view kName = "FadeOutBehaviour";
    explicit FadeOutBehaviour(Entity& owner) : Component(owner) {}
    bool slowFadeBack = false;
    float fadeSpeed = 2.0f;
    bool fadePending = false;
    PendingSceneChange pendingSceneChange;
    bool pendingLevelChange = false;
    std::string pendingLevel;
    bool tutorialLinePlayed = false;

    // Ignored while a change of the same kind waits; true when taken.
    bool requestSceneChange(const Button& button);
    bool requestLevelChange(const Button& button);
    // Black, at (0, 0, 1, 0), nothing pending: a game opens with a slow fade from black.
    void resetForGameStart();
    void update();
    float alpha() const;
    void setAlpha(float a);

private:
    void runDeferred();
    void updateGame(double d);
    void updateTutorial(double d);
};

// The game level's gate on buttons (ui::clickGate): once the day has ended
// nothing answers while the view goes dark, and then only the day's end
// itself (the result card, the lease panel, the new station's cut scene)
// and the pause screen do.
bool dayEndLetsAct(const Button& button);

// The tutorial's dimming, set and cleared by its steps.
bool& tutorialDim();

// What the interface asks of the tutorial while "LT" runs; each unset
// answer is the plain one beside it.
struct HudTutorialHooks {
    std::function<int()> hour;                                    // the tutorial clock's hour; unset: 22
    std::function<float()> daylight;                              // its daylight; unset: 0
    std::function<std::string()> stationName;                     // the tutorial station's name; unset: ""
    std::function<void(FadeOutBehaviour& overlay)> overlayClear;  // the overlay is clear again
    std::function<void(const std::string& target)> sceneChanged;  // a scene change has run
};
HudTutorialHooks& hudTutorialHooks();

// The end-of-day screen. Its entity's first five texts are, in order: the
// day's income, expenses, profit, the stations' lines and the days played.
class WinScreenBehaviour : public Component<WinScreenBehaviour> {
public:
    static constexpr std::string_view kName = "WinScreenBehaviour";
    explicit WinScreenBehaviour(Entity& owner) : Component(owner) {}
    static constexpr float kSpeed = 40.0f;
    // The days the history graphs show at most, the latest last.
    static constexpr int kHistoryDays = 14;
    bool shown = false;
    Vec4 hiddenAt;                   // where it waits while the day runs
    Vec4 historyAt{47.5f, 0, 0, 0};  // the history panel, from the screen
    EntityHandle history;            // the history panel, made at the first day's end

    static constexpr auto kFields = fieldList(field("historyAt", &WinScreenBehaviour::historyAt));

    void init();
    void update();
    // "$n", or "-$n" for a loss.
    static std::string moneyText(int amount);
    // " is in danger!!`", " could do better.`", " is doing well!`".
    static const char* suffixFor(float happiness);
    // The round number at or above `value` the money graph is scaled to
    // (1, 2 or 5 times a power of ten; 10 for nothing at all).
    static int graphTop(int value);

private:
    bool placed_ = false;
    // The panel beside the screen: the days played so far as two bars a day
    // (takings and spending) and each station's happiness at midnight.
    void drawHistory();
};

// Performs a scene change at once (the overlay calls it at black).
void performSceneChange(const PendingSceneChange& change);
