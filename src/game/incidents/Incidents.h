#pragma once
// The incidents that strike the stations: the random timer of the game
// controller, the pick of a station, and what each kind does there.
//
// Kinds: 0 train breakdown, 1 maintenance, 2 fire, 3 power trip, 4 the
// chief executive's visit, 5 train-capacity upgrade, 6 government grant.

#include <string>

class GlobalGC;
class LocalGameController;
class Entity;

namespace incidents {
// The controller's timer: once its delay has passed a kind is drawn and
// sent to a random station. Nothing while the day has ended.
void randomTimerStep(GlobalGC& gc);
// Sends incident `kind` to a station scene picked at random among those in
// play (or the scene on view first, when `preferOnView`). False when no
// station is in play or the one picked has an incident running already.
bool TriggerRandomEvent(int kind, bool preferOnView = false);
// Starts incident `kind` in the controller's scene; its flag is already
// taken. A maintenance, fire or power trip in a scene without shops is over
// at once.
void runEvent(LocalGameController& controller, int kind);
// The news of an incident at the scene's first station: the chime, the
// ticker and the card.
void notice(LocalGameController& controller, int kind);
// The first live station of the controller's scene, or null.
Entity* firstStation(LocalGameController& controller);
// Starts incident `kind` for a scripted run; false with the reason when it
// could not start.
bool triggerForAutomation(int kind, std::string& why);
// Off: the random timer strikes nothing (a scripted run of something else
// that must not be interrupted); scripted incidents still come.
void setRandomIncidents(bool on);
}  // namespace incidents
