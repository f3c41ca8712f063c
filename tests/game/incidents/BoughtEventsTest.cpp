// The bought events: the event buttons' names and prices, their colours,
// what each event does, and how long it stands.

#include <gtest/gtest.h>

#include "core/Random.h"
#include "game/incidents/BoughtEvents.h"
#include "game/incidents/EventWorld.h"
#include "game/station/VehicleBehaviour.h"
#include "game/station/WalkerAI.h"
#include "graphics/FontComponent.h"
#include "graphics/Sprite.h"
#include "script/ScriptComponent.h"

// Button data is an event's name, optionally followed by a scene and a place. A longer text still
// matches, as GetaiSce3x5| does, but a shortened name or another letter case does not.
TEST(EventButtonData, EachEventNameMatchesAsAPrefixOfItsOwnLength) {
    struct Case {
        const char* data;
        int kind;  // -1: none
    };
    const Case cases[] = {
        {"Pasarmalam", 7},  {"PasarmalamSce1x12|", 7},
        {"Superstar", 8},   {"SuperstarSce2", 8},
        {"PanicButton", 9}, {"PanicButtonSce1", 9},
        {"Getai", 10},      {"GetaiSce3x5|", 10},
        {"", -1},           {"Pasar", -1},
        {"Geta", -1},       {"getai", -1},
        {"PanicButto", -1}, {"Fireworks", -1},
    };
    for (const Case& c : cases) {
        // No match gives a null pointer, which the check below turns into the table's -1.
        const bought::EventName* e = bought::eventOf(c.data);
        EXPECT_EQ(e ? e->kind : -1, c.kind) << '"' << c.data << '"';
    }
}

// A price is a dollar sign and a number with nothing after it, so $12x is refused as a whole. The
// market's place is the number between the x after the scene and the closing bar; without the bar
// there is no place.
TEST(EventButtonData, PricesAndTheMarketsPlaceAreReadOrRefused) {
    EXPECT_EQ(bought::priceOf("$250"), 250.0);
    EXPECT_EQ(bought::priceOf("$12.5"), 12.5);
    for (const char* bad : {"", "$", "$abc", "$12x"}) EXPECT_FALSE(bought::priceOf(bad)) << bad;
    EXPECT_EQ(bought::marketX("PasarmalamSce1x-30|"), -30.0f);
    EXPECT_EQ(bought::marketX("PasarmalamSce2x12.5|more"), 12.5f);
    for (const char* bad : {"Pasarmalam", "PasarmalamSce1", "PasarmalamSce1x12", "PasarmalamSce1y12|", "Nothing"})
        EXPECT_FALSE(bought::marketX(bad)) << bad;
}

namespace {
struct MenuButton {
    Entity* e;
    Sprite& sprite() { return e->get<Sprite>(); }
};
// The data and the price text are filled in before initComponents, as they would stand in a
// finished menu. The price is the text of the button's first font record.
MenuButton menuButton(EventWorld& w, const std::string& data, const std::string& price) {
    Entity& e = *ObjectFactory::instance().instantiate("EventButton", "Sce1", false);
    e.get<Button>().buttondata_ = data;
    e.get<FontComponent>().records.front().text = price;
    e.initComponents();
    (void)w;
    return {&e};
}
const Colour kGrey{0.3f, 0.3f, 0.3f, 1};
const Colour kWhite{1, 1, 1, 1};
}  // namespace

TEST(EventButton, GreyWhenTooDearOrBoughtAlreadyWhiteOtherwiseAndABadButtonSaysSoOnce) {
    EventWorld w;
    // 200 lies between the two prices, so one button can be afforded and the other cannot.
    w.money() = 200.0f;
    MenuButton getai = menuButton(w, "Getai", "$150");
    MenuButton dear = menuButton(w, "Superstar", "$250");
    w.frame();
    EXPECT_EQ(getai.sprite().colour, kWhite);
    EXPECT_EQ(dear.sprite().colour, kGrey);
    // The flags go by kind - 7, so kind 10, Getai, has index 3. False means that the event has
    // been bought today.
    GlobalGC::instance().boughtEventFree[3] = false;
    w.frame();
    EXPECT_EQ(getai.sprite().colour, kGrey);

    for (const char* data : {"", "Get", "Fireworks"}) {
        // Capturing starts before the button is made, so a line written while it initialises
        // counts too. The two frames below show that it does not repeat.
        testing::internal::CaptureStdout();
        MenuButton bad = menuButton(w, data, "$10");
        // A colour that is neither the grey nor the white: if it survives, the button left the
        // sprite alone.
        bad.sprite().colour = {0.5f, 0.5f, 0.5f, 1};
        w.frame();
        w.frame();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_EQ(bad.sprite().colour, (Colour{0.5f, 0.5f, 0.5f, 1})) << data;
    }
    // A price that cannot be read.
    testing::internal::CaptureStdout();
    menuButton(w, "Getai", "$");
    w.frame();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Event button"), std::string::npos);
}

TEST(BoughtEvents, TheMenusButtonBuysItsEventOnceForItsPrice) {
    EventWorld w;
    w.money() = 300.0f;
    MenuButton b = menuButton(w, "PasarmalamSce1x-20|", "$250");
    ASSERT_TRUE(EventWorld::runButtonAction(b.e->get<Button>()));
    EXPECT_EQ(w.money(), 50.0f);
    EXPECT_FALSE(GlobalGC::instance().boughtEventFree[0]);
    const auto stalls = entitiesOf(w.scene(), "PasarRamy");
    ASSERT_EQ(stalls.size(), 1u);
    EXPECT_EQ(stalls[0]->get<Transform>().trans.x, -20.0f);
    // The three stalls are laid out from the place in the data: the first stands at -20, the game
    // stall 16 units to its right.
    EXPECT_EQ(entitiesOf(w.scene(), "PasarGame").at(0)->get<Transform>().trans.x, -4.0f);
    EXPECT_FLOAT_EQ(w.station().humanFactor_, 0.7f);
    EXPECT_FLOAT_EQ(w.station().trainFactor_, 0.4f);
    // Bought already today.
    w.money() = 300.0f;
    // The action runs and returns true although nothing is sold; the untouched money shows the
    // refusal.
    ASSERT_TRUE(EventWorld::runButtonAction(b.e->get<Button>()));
    EXPECT_EQ(w.money(), 300.0f);
    // The game controller keeps the three stalls.
    GlobalGC& gc = GlobalGC::instance();
    ASSERT_EQ(gc.boughtStalls.size(), 3u);
    for (const EntityHandle& h : gc.boughtStalls) EXPECT_TRUE(alive(h));
    // One goes early and its slot is taken at once by something else: the
    // list's stale handle must not reach the newcomer.
    const EntityHandle gone = gc.boughtStalls[0];
    w.scene().queueDestroy(gone);
    w.frame();
    EXPECT_FALSE(alive(gone));
    Entity& newcomer = *ObjectFactory::instance().instantiate("PasarRamy", "Sce1", false);
    newcomer.initComponents();
    const EntityHandle kept = newcomer.info().handle;
    // Both handles now hold the same address, so an address alone cannot tell the old stall from
    // the new one. Without this check the test could pass on a different slot and prove nothing.
    ASSERT_EQ(kept.entity, gone.entity) << "the freed slot is the newcomer's";
    // Midnight takes the stalls down, and only them.
    gc.clock.hours_ = 23;
    gc.clock.minutes_ = 59;
    gc.clock.secondsPerMinute = 0.0;
    gc.clock.lastTick = -1.0;
    gc.TickClock();
    EXPECT_TRUE(gc.clock.dayEnd_);
    w.frame();
    EXPECT_TRUE(gc.boughtStalls.empty());
    EXPECT_TRUE(entitiesOf(w.scene(), "PasarDrink").empty());
    EXPECT_TRUE(entitiesOf(w.scene(), "PasarGame").empty());
    EXPECT_TRUE(alive(kept));
    gc.clock.dayEnd_ = false;

    testing::internal::CaptureStdout();
    MenuButton unknown = menuButton(w, "Fireworks", "$5");
    // The action is found by the button, not by the event: it runs, reports the unknown name and
    // takes no money.
    ASSERT_TRUE(EventWorld::runButtonAction(unknown.e->get<Button>()));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("DisplayEventMenu"), std::string::npos);
    EXPECT_EQ(w.money(), 300.0f);
}

TEST(BoughtEvents, TheStarBringsACrowdAndHisBoardingEndsHisJoyOnceADay) {
    EventWorld w;
    // An hour whose draw always names a kind (the station's own rule lets a
    // draw of exactly the sum name none).
    stationHooks().currentHour = [] {
        SpawnRates r;
        r.weights = {1000000, 0, 0, 0, 0, 0};
        return r;
    };
    // A fixed seed makes the crowd's random draws the same in each run.
    seedRandom(3);
    ASSERT_TRUE(bought::buy(w.controller(), 8, 150, 0));
    LocalGameController& c = w.controller();
    EXPECT_EQ(entitiesOf(w.scene(), "Player").size(), 1u);
    // Kind 6 is the star himself, who comes at once; the crowd follows later.
    EXPECT_EQ(entitiesOf(w.scene(), "Player").at(0)->get<WalkerAI>().kind, 6);
    EXPECT_EQ(w.record().effects.size(), 1u);
    // The crowd is due at 5 s: at 4.9 s the star is still alone, and at 5.1 s ten more have come,
    // which makes 11.
    w.run(4.9);
    EXPECT_EQ(entitiesOf(w.scene(), "Player").size(), 1u);
    w.run(0.2);
    EXPECT_EQ(entitiesOf(w.scene(), "Player").size(), 11u);
    EXPECT_FALSE(c.superstarPending);

    // Calling the hook directly stands in for his boarding. It withdraws the effect of his visit
    // and frees the event to be bought again.
    stationHooks().superstarLeft(w.record());
    EXPECT_TRUE(c.specialPassengerBoarded);
    EXPECT_TRUE(GlobalGC::instance().boughtEventFree[1]);
    EXPECT_TRUE(w.record().effects.empty());
    // A second kind-6 boarding the same day changes nothing.
    GlobalGC::instance().boughtEventFree[1] = false;
    stationHooks().superstarLeft(w.record());
    EXPECT_FALSE(GlobalGC::instance().boughtEventFree[1]);
    // The flag goes with the day.
    c.endOfDay();
    c.newDay();
    EXPECT_FALSE(c.specialPassengerBoarded);
}

TEST(BoughtEvents, ThePanicButtonSendsAStoppingBus) {
    EventWorld w;
    ASSERT_TRUE(bought::buy(w.controller(), 9, 80, 0));
    const auto vehicles = entitiesOf(w.scene(), "Vehicle");
    ASSERT_EQ(vehicles.size(), 1u);
    // Unlike the buses the station spawns itself, which drive through, this one is told to stop.
    EXPECT_TRUE(vehicles[0]->get<VehicleBehaviour>().stops);
    EXPECT_FALSE(GlobalGC::instance().boughtEventFree[2]);
}

// The stage stands three days, counted over the week's turn.
TEST(BoughtEvents, TheStageComesDownOnTheThirdDayWhateverWeekDayItWentUp) {
    struct Case {
        int boughtOn, today;
        bool standing;
    };
    // The days stood are (today - boughtOn + 7) % 7, and the stage stands while that is below 3.
    // From 6 to 1 gives 2, so it stands; from 4 to 0 gives 3, so it is down.
    const Case cases[] = {{0, 2, true},  {0, 3, false}, {4, 0, false}, {4, 6, true},
                          {5, 1, false}, {6, 2, false}, {6, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.boughtOn << " -> " << c.today);
        EventWorld w;
        // The day has to be set before the purchase, which counts the stage's days from it.
        GlobalGC::instance().clock.dayCounter_ = c.boughtOn;
        ASSERT_TRUE(bought::buy(w.controller(), 10, 500, 0));
        ASSERT_EQ(entitiesOf(w.scene(), "Getai").size(), 1u);
        // A second stage is refused meanwhile, even on a new day's flags.
        GlobalGC::instance().boughtEventFree[3] = true;
        // The free flag alone does not allow a purchase: the stage still standing in the scene
        // refuses a second one.
        EXPECT_FALSE(bought::buy(w.controller(), 10, 500, 0));
        // The counter jumps straight to the day in question, without running the days between, so
        // the age must come from the two day numbers.
        GlobalGC::instance().clock.dayCounter_ = c.today;
        w.frame();
        w.frame();
        EXPECT_EQ(entitiesOf(w.scene(), "Getai").size(), c.standing ? 1u : 0u);
    }
}
