/*
 * Keeps the tutorial's time and shows it as text, as two turning hands and as a daylight value
 * from night to day. reset finds the clock's entities and must run before the first step; after
 * that step is called once a frame and counts minutes from lastTick. Jumps go through setTime,
 * which places the hands afresh, while step only turns them a little further. Entities that are
 * not found are skipped, and the time runs on without them.
 */
#include "game/tutorial/TutorialClock.h"

#include <cstdio>

#include "ecs/EntityInfo.h"
#include "ecs/Transform.h"
#include "graphics/FontComponent.h"
#include "level/Level.h"
#include "level/LevelNames.h"

namespace {
constexpr float kPi = 3.141593f;

TextDetails* clockText(const EntityHandle& clock) {
    if (!alive(clock) || !clock.entity->has<FontComponent>()) return nullptr;
    auto& records = clock.entity->get<FontComponent>().records;
    return records.empty() ? nullptr : &records.front();
}

// Gives the first match in the scene's order, or an empty handle when there is no scene or no
// match.
EntityHandle findIn(Scene* scene, const char* archetype) {
    if (!scene) return EntityHandle();
    for (Entity& e : scene->entities)
        if (e.info().archetypeName == archetype) return e.info().handle;
    return EntityHandle();
}
}  // namespace

// Daylight and the quarter shown are not set here and carry over from before.
void TutorialClock::reset(Level& level, double now) {
    Scene* ui = level.sceneNamed(levelnames::kInterfaceScene);
    clock = findIn(ui, "Clock");
    hourHand = findIn(ui, "ClockHourHand");
    minuteHand = findIn(ui, "ClockMinuteHand");
    secondsPerHour = kSecondsPerHour;
    hour = 22;
    minute = 0;
    peak.fill(0);
    for (int h : {7, 8, 9, 18, 19, 20}) peak[std::size_t(h)] = 1;
    placeHands();
    secondsPerMinute = secondsPerHour / 60.0;
    lastTick = now;
}

void TutorialClock::placeHands() {
    // The hands turn over the clock's face; without a face they sit at the
    // face's usual place.
    float x = kHandX, y = kHandY;
    if (alive(clock)) {
        x = clock.entity->get<Transform>().trans.x;
        y = clock.entity->get<Transform>().trans.y;
    }
    // Negative angles turn clockwise. At 22:30 the hour hand stands at 22 * 30 + 30 * 0.5 = 675
    // degrees, a full turn plus 315, and the minute hand at 180.
    const float hourAngle = -(float(hour) * 30.0f + float(minute) * 0.5f) / 180.0f * kPi;
    const float minuteAngle = -(float(minute) * 6.0f) / 180.0f * kPi;
    for (auto [hand, angle] : {std::pair{hourHand, hourAngle}, std::pair{minuteHand, minuteAngle}}) {
        if (!alive(hand)) continue;
        Transform& t = hand.entity->get<Transform>();
        t.trans = {x, y, 0.0f, 0.0f};
        t.rot = angle;
    }
}

void TutorialClock::step(double now, double dt) {
    // A game minute lasts 20 / 60, about 0.33 seconds. One call adds at most one minute, however
    // long the frame was.
    if (secondsPerMinute < now - lastTick) {
        ++minute;
        // In radians, 6 degrees for the minute hand and half a degree for the hour hand, the same
        // rates as in placeHands.
        if (alive(minuteHand)) minuteHand.entity->get<Transform>().rot -= 0.10471977f;
        if (alive(hourHand)) hourHand.entity->get<Transform>().rot -= 0.008726647f;
        if (minute > 59) {
            ++hour;
            minute = 0;
        }
        // The text moves by quarters: at 22:14 it still reads 22:00, at 22:15 it changes.
        if (minute % 15 == 0) shownMinute = minute;
        // No end of the day here: the night simply goes on.
        if (hour > 23) hour = 0;
        lastTick = now;
    }
    if (TextDetails* t = clockText(clock)) {
        t->text = text();
        t->colour = peak[std::size_t(hour)] == 1 ? Colour{1, 0, 0, 1} : Colour{1, 1, 1, 1};
    }
    // Daylight keeps its value at hour 0 and from 9 to 17. It rises from 0 to 1 over three game
    // hours (60 seconds) from 01:00, and falls over two (40 seconds) from 18:00. A last addition
    // may overshoot slightly; the next frame sets the exact limit.
    if (hour == 0) return;
    if (hour >= 1 && hour <= 8) {
        if (daylight < 1.0f)
            daylight += float(dt / (3.0 * secondsPerHour));
        else
            daylight = 1.0f;
    } else if (hour >= 18) {
        if (daylight > 0.0f)
            daylight -= float(dt / (2.0 * secondsPerHour));
        else
            daylight = 0.0f;
    }
}

void TutorialClock::setTime(int h, int m) {
    hour = h;
    minute = m;
    // The quarter shown follows the time set: a clock set to 06:00 must
    // not read 06:45 from the night before.
    shownMinute = m - m % 15;
    if (TextDetails* t = clockText(clock)) t->text = std::to_string(h) + ":" + std::to_string(m);
    placeHands();
}

void TutorialClock::advanceTo(int h, int m) {
    constexpr int kDay = 24 * 60, kNightStart = 22 * 60;
    // Minutes since 22:00, from 0 to 1439. The second remainder brings negatives back into range:
    // 06:00 gives 360 - 1320 = -960, which becomes 480, and 22:30 gives 30. So 06:00 counts as
    // later than 22:30, though its hour is smaller.
    auto sinceStart = [](int minutes) { return ((minutes - kNightStart) % kDay + kDay) % kDay; };
    if (sinceStart(h * 60 + m) > sinceStart(hour * 60 + minute)) setTime(h, m);
}

std::string TutorialClock::text() const {
    char out[8];
    // The remainders keep both numbers to two digits, so the text fits the buffer.
    std::snprintf(out, sizeof out, "%02d:%02d", hour % 100, shownMinute % 100);
    return out;
}
