#pragma once
// Everything the player clicks. When the mouse touches the button's box and
// a click waits, the button calls its action, found by name ("buttontype_")
// in the button-action table, with its one string argument ("buttondata_").
// Buttons never claim the click themselves: the actions that must, do.
// ButtonFeedback is the short colour flash of a menu button.

#include <functional>
#include <string>

#include "core/Vec4.h"
#include "ecs/Component.h"
#include "ui/BoxCollider.h"

class Button;
using ButtonAction = std::function<void(Button&)>;

class Button : public Component<Button, BoxCollider> {
public:
    static constexpr std::string_view kName = "Button";
    explicit Button(Entity& owner) : Component(owner) {}

    bool enabled = true;
    std::string buttondata_;
    std::string buttontype_;
    ButtonAction action;
    bool hoverScaleEffect_ = false;
    float scaleFactor_ = 1.1f;
    Vec4 baseScale{0, 0, 0, 0};

    // Sets both strings and binds the action of `type` when the table has one.
    void setAction(const std::string& type, const std::string& data);
    // The scale the hover growth works on: the relative one for a child.
    Vec4& hoverScale();

    void init();
    void update();
    // The listed fields, then the action bound anew (read) or taken over (copy).
    void read(const Json::Value& json);
    void copyTo(Button& other) const;

    static constexpr auto kFields =
        fieldList(field("buttondata_", &Button::buttondata_), field("buttontype_", &Button::buttontype_),
                  field("scaleFactor_", &Button::scaleFactor_), field("hoverScaleEffect_", &Button::hoverScaleEffect_));
};

class ButtonFeedback : public Component<ButtonFeedback> {
public:
    static constexpr std::string_view kName = "ButtonFeedback";
    explicit ButtonFeedback(Entity& owner) : Component(owner) {}

    float duration_ = 0.0f;
    double triggerTime = 0.0;
    double activeFor = 0.0;
    bool activated_ = false;

    // Green, or white, for duration_ seconds of game time.
    void flash();
    void flashWhite();
    void update();

    // A flash under way is saved and copied, but not its timing.
    static constexpr auto kFields =
        fieldList(field("duration_", &ButtonFeedback::duration_), field("activated_", &ButtonFeedback::activated_));

private:
    void start(const Colour& colour);
};

// Entity-level helpers the actions share.
void flashIfAny(Entity& e);
void flashWhiteIfAny(Entity& e);
