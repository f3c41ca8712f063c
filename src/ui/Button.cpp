/*
 * Runs the life of a clickable button and of its colour flash. Loading or copying gives a button
 * its action, and init binds it again by name and records the resting scale. Update then grows the
 * scale under the cursor and shrinks it back elsewhere, and on a waiting click that ui::mayAct
 * admits it plays the sound, counts the run and calls the action. The flash works on its own:
 * starting it tints the sprite and notes the game time, and its update restores white later.
 */
#include "ui/Button.h"

#include <algorithm>

#include "audio/SoundComponent.h"
#include "audio/SoundManager.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/JsonRead.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "level/Levels.h"
#include "ui/ButtonActions.h"
#include "ui/Canvas.h"
#include "ui/Picking.h"

namespace {
// A button that carries a sound plays it when it is clicked, in the
// interface's own group: the effects volume governs it, and neither the
// level's pause nor the tutorial's steps silence it.
void playClick(Entity& e) {
    SoundManager* sound = Service<SoundManager>::get();
    if (!sound || !e.has<SoundComponent>()) return;
    const SoundComponent& c = e.get<SoundComponent>();
    std::string name = c.trackName_;
    // Only a longer name loses its ending: "click.wav" becomes "click", while a bare ".wav" stays
    // as it is.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".wav") == 0) name.resize(name.size() - 4);
    mixer::Channel channel = sound->playSound(name, SoundGroup::Interface);
    channel.setVolume(c.vol_ * sound->effectVolume());
}
}  // namespace

// A type the table lacks still replaces both strings, but the action bound earlier stays bound.
void Button::setAction(const std::string& type, const std::string& data) {
    buttontype_ = type;
    buttondata_ = data;
    if (const ButtonAction* found = findButtonAction(type)) action = *found;
}

Vec4& Button::hoverScale() {
    Entity& e = owner();
    if (e.has<ChildComponent>()) return e.get<RelativeTransform>().relsca;
    return e.get<Transform>().sca;
}

void Button::init() {
    if (const ButtonAction* found = findButtonAction(buttontype_))
        action = *found;
    else
        console::line("No button function: \"", buttontype_, "\" (", owner().info().name, ")");
    Entity& e = owner();
    baseScale = e.get<Transform>().sca;
    if (e.has<RelativeTransform>()) baseScale = e.get<RelativeTransform>().relsca;
    // Canvas::init gives its children objsca_ as their scale, so taking the base from there gives
    // the same result whichever of the two inits runs first.
    if (e.has<ChildComponent>()) {
        Entity* parent = e.get<ChildComponent>().parent.entity;
        if (parent && parent->has<Canvas>()) baseScale = parent->get<Canvas>().objsca_;
    }
}

void Button::update() {
    const FrameTimer* timer = Service<FrameTimer>::get();
    const float step = timer ? float(10.0 * timer->frameTime) : 0.0f;
    Vec4& s = hoverScale();
    if (enabled && ui::mouseTouches(dependency<BoxCollider>())) {
        if (hoverScaleEffect_) {
            // The limit is tested before the step, so growth can pass it by up to one step: with
            // base 1, factor 1.1 and step 0.16 the scale goes to 1.16 and stops.
            if (s.x <= scaleFactor_ * baseScale.x) s.x += step;
            if (s.y <= scaleFactor_ * baseScale.y) s.y += step;
        }
        // An unbound button does nothing: it was reported at its init.
        if (ui::clickWaiting() && action && ui::mayAct(*this)) {
            playClick(owner());
            // Counted before the call, because an action may rename its button: gameSpeed1 sets
            // buttontype_ to "GameSpeed2".
            ++buttonActionsRun()[buttontype_];
            action(*this);
        }
        return;
    }
    // Shrinking stops at the base scale: a whole step from just above it
    // would leave every idle button a step smaller than it was made.
    if (hoverScaleEffect_) {
        if (s.x >= baseScale.x) s.x = std::max(s.x - step, baseScale.x);
        if (s.y >= baseScale.y) s.y = std::max(s.y - step, baseScale.y);
    }
}

void Button::read(const Json::Value& json) {
    readFields(*this, json);
    // The action is not among the listed fields, so it has to be looked up from the type just
    // read.
    setAction(buttontype_, buttondata_);
}

void Button::copyTo(Button& other) const {
    copyFields(*this, other);
    other.action = action;
}

// ---------------------------------------------------------------- ButtonFeedback

void ButtonFeedback::start(const Colour& colour) {
    if (owner().has<Sprite>()) owner().get<Sprite>().colour = colour;
    activated_ = true;
    // The length is fixed here, so a later change of duration_ does not touch a flash under way;
    // starting again restarts the time.
    activeFor = duration_;
    triggerTime = gameNow();
}

void ButtonFeedback::flash() { start({0, 1, 0, 1}); }
void ButtonFeedback::flashWhite() { start({1, 1, 1, 1}); }

void ButtonFeedback::update() {
    const FrameTimer* timer = Service<FrameTimer>::get();
    if (!activated_ || !timer || !(timer->gameTime - triggerTime > activeFor)) return;
    // The sprite goes back to white, not to the colour it had before the flash.
    if (owner().has<Sprite>()) owner().get<Sprite>().colour = {1, 1, 1, 1};
    activated_ = false;
}

void flashIfAny(Entity& e) {
    if (e.has<ButtonFeedback>()) e.get<ButtonFeedback>().flash();
}

void flashWhiteIfAny(Entity& e) {
    if (e.has<ButtonFeedback>()) e.get<ButtonFeedback>().flashWhite();
}
