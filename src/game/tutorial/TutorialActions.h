#pragma once
// The tutorial's own forms of the game's actions, run in place of them
// while "LT" is the level, and what the game needs to hear of the tutorial.

#include <functional>
#include <string>

class Button;

struct TutorialHooks {
    // The tutorial's last step was taken (the player has been through it all).
    std::function<void()> finished;
};
TutorialHooks& tutorialHooks();

namespace tutorialActions {
// The lease step's words, written on the tutorial's lease panel.
inline constexpr const char* kLeaseAsk = "Lease the fast food and`the vending machine, then tick";
// "BuildShop": the highlight moves to the element the data names.
void buildShop(const std::string& element);
// "IncreaseTrainCap": 100 buys the platform for twenty, then the first train comes.
void increaseTrainCap(Button& button);
// "CloseLeaseTut": the leases of fast food and the vending machine bought, the morning comes.
void closeLeaseTut(Button& button);
// "DecreaseFare" at the fare step: the fare goes down and the station's information closes.
void decreaseFare(Button& button);
// "RepairTrain": the guide's line on repairs; the tutorial goes on.
void repaired();
// "RemoveCutScene": only the cut-scene goes, then as "ChangeScene".
void removeCutScene(Button& button);
}  // namespace tutorialActions
