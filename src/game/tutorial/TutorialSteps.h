#pragma once
// The tutorial's steps: "ChangeSpeech" (a click on the guide's bubble moves
// the tutorial on by one step and does what the new step asks), and the
// steps that other parts of the game take when the player does what a step
// asked (entering the station, opening its information, a train coming in,
// opening the build menu, picking a shop, building it, dropping it, buying
// an event).

#include <string>

class Button;
class Entity;
class FadeOutBehaviour;

namespace tutorialSteps {
// "ChangeSpeech".
void changeSpeech(Button& button);
// The step's own work once the counter has moved to `step`.
void enterStep(int step, Button* bubbleButton);

// ---- what the rest of the game tells the tutorial
void sceneChanged(const std::string& target);
void stationFrame(Entity& station);
void overlayClear(FadeOutBehaviour& overlay);
void menuAction(const char* action, Button& button);
void shopPicked(Entity& buildButton);
void shopBuilt(const std::string& archetype, int first);
bool buildAllowed(Entity& row, int first, const std::string& archetype);
void dropped(Entity& held);
// Each frame of step 27: once the event menu is open, only the night
// market's button answers.
void eventMenuFrame();
// An event was bought in the tutorial: the guide's line on events, and at
// step 27 the bubble goes on.
void eventBought();
}  // namespace tutorialSteps

// Joins the steps to the hooks of the interface, the stations and the shops.
void enterTutorialSteps();
