/*
 * Turns a press on an event button into a paid event in a station's scene. The button's data names
 * the event and its first text gives the price; displayEventMenu parses both, picks a controller
 * and hands over to bought::buy, which makes the checks, takes the money and spawns the objects.
 * The flags in GlobalGC's boughtEventFree tie the parts together: buy clears one, superstarLeft
 * sets the superstar's again, and EventButtonBehaviour reads them on update to colour its button.
 * The button and the purchase parse the price with the same function, so they agree on the number.
 */
#include "game/incidents/BoughtEvents.h"

#include <charconv>
#include <cmath>

#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/Random.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "game/basics/Economy.h"
#include "game/controller/GlobalGC.h"
#include "game/incidents/EconomyHandlers.h"
#include "game/basics/IncidentKind.h"
#include "game/incidents/Incidents.h"
#include "game/incidents/LocalGameController.h"
#include "game/station/StationBehaviour.h"
#include "game/station/VehicleBehaviour.h"
#include "game/station/WalkerAI.h"
#include "graphics/FontComponent.h"
#include "graphics/Sprite.h"
#include "level/Level.h"
#include "level/Levels.h"
#include "level/ObjectFactory.h"
#include "level/Spawn.h"
#include "script/ScriptComponent.h"
#include "ui/Button.h"

namespace {
// Matching is by case-sensitive prefix and the first hit wins, so a new name must not begin with,
// or be the beginning of, another one here.
constexpr bought::EventName kEvents[] = {
    {"Pasarmalam", int(Incident::PasarMalam)},
    {"Superstar", int(Incident::Superstar)},
    {"PanicButton", int(Incident::PanicButton)},
    {"Getai", int(Incident::Getai)},
};
constexpr int kSuperstarKind = 6;  // the passenger kind that walks as the star
constexpr Colour kAvailable{1, 1, 1, 1};
constexpr Colour kUnavailable{0.3f, 0.3f, 0.3f, 1};

// Accepts the text only when the whole of it is one number: "250" gives 250, while "250 " or
// "1,000" stops early and gives none. The finite test is needed because from_chars also reads
// "inf" and "nan".
std::optional<double> number(std::string_view text) {
    double v = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Places the new entity in the scene of the controller's own entity; null when that entity has no
// scene, so callers test the result before using it.
Entity* make(LocalGameController& c, const char* archetype, float x, float y, float z) {
    const EntityHandle& at = c.owner().info().handle;
    if (!at.scene) return nullptr;
    // Without its archetype the event goes on without it.
    return spawn(archetype, at.scene->name, [&](Entity& e) { e.get<Transform>().trans = {x, y, z, 0.0f}; });
}

void placeStage(LocalGameController& c) {
    if (Entity* stage = make(c, "Getai", -21.2f, kStationKerbY + 4.5f, 0.36f)) c.getai = stage->info().handle;
}

// The star walks in from an edge like any passenger.
bool superstarEnters(LocalGameController& c, Entity& station) {
    Entity* p = spawnArchetypeIf("Player", station, [&](Entity& e) {
        if (!e.has<WalkerAI>()) return false;
        Transform& t = e.get<Transform>();
        const Transform& st = station.get<Transform>();
        // Half the view plus the walker's own width scale puts the start beyond the edge; the coin
        // toss then mirrors it to the other side.
        float x = halfViewWidth() + t.sca.x;
        if (randomBelow(2) != 0) x = -x;
        t.trans = {x, st.trans.y - 2.0f * st.sca.y - 3.0f, 1.0f, 0.0f};
        return true;
    });
    if (!p) return false;
    startPassenger(*p, kSuperstarKind, randomFloat(5.0f, 10.0f));
    if (p->has<Sprite>()) p->get<Sprite>().setAnimation("SSWalkLeft");
    // The star is added to the station's head count here, and only once the spawn has succeeded.
    if (StationRecord* r = c.record()) r->population += 1;
    return true;
}

// The bus that stops for the stranded passengers, in the station's street.
bool sendStoppingVehicle(Entity& station) {
    // Without its archetype no bus comes.
    bool right = false;
    // The side is drawn inside the callback but kept outside it, because the sprite set up after
    // the spawn must face the same way.
    Entity* v = spawnArchetype("Vehicle", station, [&](Entity& e) {
        right = randomBelow(2) == 1;
        Transform& t = e.get<Transform>();
        t.trans = {right ? halfViewWidth() + t.sca.x : -halfViewWidth() - t.sca.x, kStationBusY, 0.31f, 0.0f};
        t.speed = randomFloat(20.0f, 60.0f);
        if (e.has<VehicleBehaviour>()) e.get<VehicleBehaviour>().stops = true;
    });
    if (!v) return false;
    if (v->has<Sprite>()) {
        Sprite& s = v->get<Sprite>();
        // Flips whatever mirroring the archetype has instead of setting a fixed value, so only a
        // bus from the left is turned round.
        if (!right) s.mirrorX = !s.mirrorX;
        s.setAnimation("Bus");
    }
    return true;
}
}  // namespace

const bought::EventName* bought::eventOf(std::string_view data) {
    for (const EventName& e : kEvents)
        if (data.starts_with(e.name)) return &e;
    return nullptr;
}

// Drops the first character whatever it is, so "$250" gives 250 and a lone "$" is too short to
// hold a price.
std::optional<double> bought::priceOf(const std::string& text) {
    if (text.size() < 2) return std::nullopt;
    return number(std::string_view(text).substr(1));
}

// With "Pasarmalam" followed by "ABCDx-7.5|", the rest after the name has its "x" at index 4, and
// the text from index 5 to the bar gives -7.5. Without the closing bar there is no result, and the
// caller falls back to its default.
std::optional<float> bought::marketX(std::string_view data) {
    const EventName* e = eventOf(data);
    if (!e) return std::nullopt;
    std::string_view rest = data.substr(e->name.size());
    if (rest.size() < 6 || rest[4] != 'x') return std::nullopt;
    rest = rest.substr(5);
    const auto bar = rest.find('|');
    if (bar == std::string_view::npos) return std::nullopt;
    const auto v = number(rest.substr(0, bar));
    if (!v) return std::nullopt;
    return float(*v);
}

// Every refusal comes before the event's flag or the scene is touched, and payment is the last of
// them, so a false return leaves both as they were.
bool bought::buy(LocalGameController& c, int kind, double price, float x) {
    GlobalGC& gc = GlobalGC::instance();
    const EventName* e = nullptr;
    for (const EventName& n : kEvents)
        if (n.kind == kind) e = &n;
    // The null test must stay first, since the index into the flags is taken from the entry found.
    if (!e || gc.clock.dayEnd_ || !gc.boughtEventFree[incidentkinds::boughtIndex(e->kind)]) return false;
    if (gc.purse.money < price) return false;
    Entity* station = incidents::firstStation(c);
    if (!station) return false;
    // The stage stands three days: no second one meanwhile.
    if (kind == int(Incident::Getai) && alive(c.getai)) return false;
    // The purse is compared with the full price but charged whole dollars: a price of 99.5 needs
    // 99.5 in hand and takes 99.
    if (!AddMoney(-int(std::floor(price)))) return false;
    gc.boughtEventFree[incidentkinds::boughtIndex(e->kind)] = false;
    StationRecord* r = c.record();
    switch (Incident(kind)) {
        case Incident::PasarMalam: {
            StationBehaviour& st = station->get<StationBehaviour>();
            st.humanFactor_ = 0.7f;
            st.trainFactor_ = 0.4f;
            // A shop's handle can outlive its entity, so the boost goes only to shops still alive.
            if (r)
                for (auto& [type, h] : r->shops)
                    if (alive(h)) economy::applyToShop(economy::kMarketBoost, *h.entity);
            const char* stalls[] = {"PasarRamy", "PasarDrink", "PasarGame"};
            // The stalls stand 8 units apart from x: the default of -12 puts them at -12, -4 and
            // 4. Their handles are kept in GlobalGC, not in the controller.
            for (int i = 0; i < 3; ++i)
                if (Entity* s = make(c, stalls[i], x + 8.0f * float(i), kStationPavementY + 3.0f, 0.35f))
                    gc.boughtStalls.push_back(s->info().handle);
            break;
        }
        case Incident::Superstar:
            // Cleared at each booking so that superstarLeft, which does nothing while this is set,
            // works once for the new star.
            c.specialPassengerBoarded = false;
            superstarEnters(c, *station);
            c.superstarPending = true;
            c.superstarStart = gameNow();
            break;
        case Incident::PanicButton:
            sendStoppingVehicle(*station);
            break;
        case Incident::Getai:
            c.getaiDay = gc.clock.dayCounter_;
            placeStage(c);
            break;
        default:  // only the bought kinds are in kEvents
            break;
    }
    // Effect and hook come after the switch, so the hook finds the event's objects and state
    // already set up.
    c.addEffect(kind);
    if (boughtEventHook()) boughtEventHook()(c, kind);
    return true;
}

// The flag makes repeated calls harmless: the first removes the effect and reopens the booking,
// later ones return at once.
void bought::superstarLeft(LocalGameController& c) {
    if (c.specialPassengerBoarded) return;
    c.specialPassengerBoarded = true;
    c.removeEffect(8);
    GlobalGC::instance().boughtEventFree[1] = true;
}

// Shares the placing step with a purchase but takes no money and leaves getaiDay alone, so the
// stage's age is not restarted here.
void bought::restoreStage(LocalGameController& c, unsigned effectTag) {
    placeStage(c);
    if (effectTag != 0) c.adoptEffect(10, effectTag);
}

void eventactions::displayEventMenu(Button& button) {
    const std::string& data = button.buttondata_;
    const bought::EventName* e = bought::eventOf(data);
    Entity& b = button.owner();
    const std::string text = b.has<FontComponent>() && !b.get<FontComponent>().records.empty()
                                 ? b.get<FontComponent>().records.front().text
                                 : std::string();
    const auto price = bought::priceOf(text);
    if (!e || !price) {
        console::line("DisplayEventMenu: button ", b.info().name, " names no event with a price (data \"", data,
                      "\", text \"", text, "\")");
        return;
    }
    // The button's own scene is tried first; the current station's record serves when that scene
    // has no controller.
    LocalGameController* c = controllerOf(b);
    if (!c) {
        GlobalGC& gc = GlobalGC::instance();
        if (StationRecord* r = gc.currentRecord()) c = controllerOf(*r);
    }
    if (!c) {
        console::line("DisplayEventMenu: no station controller for ", e->name);
        return;
    }
    // The stalls stand at the left of the hall unless the button says where.
    bought::buy(*c, e->kind, *price, bought::marketX(data).value_or(-12.0f));
}

void EventButtonBehaviour::Update() {
    Entity& b = owner();
    if (!b.has<Button>() || !b.has<Sprite>()) return;
    const std::string& data = b.get<Button>().buttondata_;
    const std::string text = b.has<FontComponent>() && !b.get<FontComponent>().records.empty()
                                 ? b.get<FontComponent>().records.front().text
                                 : std::string();
    const auto price = bought::priceOf(text);
    const bought::EventName* e = bought::eventOf(data);
    // The prototypes wait in the default level with the data their copies get.
    const EntityHandle& self = b.info().handle;
    // Leaving before the report keeps prototypes from logging a bad button and from being tinted.
    if (!self.level || self.level == Levels::instance().defaultLevel) return;
    if ((!e || !price) && !reported_) {
        reported_ = true;
        console::line("Event button ", b.info().name, ": data \"", data, "\" and price \"", text,
                      "\" name no event to buy");
    }
    GlobalGC& gc = GlobalGC::instance();
    Sprite& s = b.get<Sprite>();
    // Tested on each update because the purse changes during play; a button too dear stays grey
    // even when its event is free.
    if (price && *price > gc.purse.money) {
        s.colour = kUnavailable;
        return;
    }
    if (!e) return;
    s.colour = gc.boughtEventFree[incidentkinds::boughtIndex(e->kind)] ? kAvailable : kUnavailable;
}
