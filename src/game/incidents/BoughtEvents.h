#pragma once
// The events the player buys from the event menu: the night market
// ("Pasarmalam"), the superstar ("Superstar"), the bus that takes stranded
// passengers away ("PanicButton") and the open-air concert ("Getai"). Each
// can be bought once a day (the stage stands three days), for the price
// written on its button.

#include <optional>
#include <string>
#include <string_view>

#include "script/ScriptBase.h"

class Button;
class LocalGameController;

namespace bought {
struct EventName {
    std::string_view name;
    int kind;  // Incident::PasarMalam .. Incident::Getai
};
// The event whose name begins `data` (each name compared over its own
// length), or null.
const EventName* eventOf(std::string_view data);
// The price on an event button: its first text without the "$"; none when
// the text holds no number.
std::optional<double> priceOf(const std::string& text);
// The night market's left edge from the data after the event's name: the
// scene's four characters, then "x" and the number up to the next "|".
std::optional<float> marketX(std::string_view data);

// Starts the bought event `kind` in the controller's scene for `price`;
// false (nothing spent) when it is not available today, the purse cannot
// pay it or the scene has no station.
bool buy(LocalGameController& controller, int kind, double price, float x);
// The superstar boarded: the joy he brought is over and he may be booked
// again. Counted once until the next booking or the next day.
void superstarLeft(LocalGameController& controller);
// A continued game: the stage the player paid for stands again in the
// controller's scene for the rest of its three days, its happiness effect
// the record's effect `effectTag` (0: none left).
void restoreStage(LocalGameController& controller, unsigned effectTag);
}  // namespace bought

namespace eventactions {
// "DisplayEventMenu": buys the event its data names for its price.
void displayEventMenu(Button& button);
}  // namespace eventactions

// On each button of the event menu: grey while its event cannot be bought
// (too dear, or bought already today), white while it can.
class EventButtonBehaviour : public ScriptBase {
public:
    static constexpr const char* kScriptName = "EventButtonBehaviour";
    explicit EventButtonBehaviour(Entity& owner) : ScriptBase(owner, kScriptName) {}

    void Serialize(Json::Value& json) override { json["ScriptName"] = name; }
    void Deserialize(const Json::Value&) override {}
    void CopyFrom(const ScriptBase&) override {}
    void Init() override { Update(); }
    void Exit() override {}
    void Update() override;

private:
    bool reported_ = false;  // a bad button says so once
};
