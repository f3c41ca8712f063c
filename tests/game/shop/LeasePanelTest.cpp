// The lease panel of the day's end: what its buttons say, the total and the
// tick; the shop guide's combo tabs.

#include <gtest/gtest.h>

#include "game/shop/ComboInfo.h"
#include "game/hud/LeasePanel.h"
#include "game/shop/ShopWorld.h"
#include "graphics/FontComponent.h"
#include "level/Hierarchy.h"
#include "script/ScriptComponent.h"
#include "ui/Button.h"
#include "ui/FadeScripts.h"

namespace {
// Adds a sprite and a font component with `texts` empty records, then hands back the same entity
// so that the call can wrap its creation.
Entity& withText(Entity& e, int texts = 1) {
    e.add<Sprite>();
    FontComponent& f = e.add<FontComponent>();
    for (int i = 0; i < texts; ++i) f.records.emplace_back();
    return e;
}
// Steps through the records with std::next, so `i` must be below the count given to withText.
TextDetails& record(Entity& e, int i = 0) { return *std::next(e.get<FontComponent>().records.begin(), i); }
const std::string& text(Entity& e, int i = 0) { return record(e, i).text; }

// A lease panel as its archetype makes it: the total and the purse lines,
// lease buttons for `leases`, the tick and the dark backdrop.
struct Panel {
    // These plain pointers do not own their entities, and they dangle once the panel has been
    // removed, so a test that goes that far has to keep handles.
    Entity* panel = nullptr;
    std::vector<Entity*> buttons;
    Entity* tick = nullptr;
    Entity* backdrop = nullptr;

    Panel(ShopWorld& w, std::initializer_list<int> leases) {
        // Record 0 takes the total and record 1 the purse line, hence two texts.
        panel = &withText(createEntityIn(w.scene(), "LeasePanel").get(), 2);
        panel->get<Transform>().sca = {52, 25, 0, 0};
        panel->get<Transform>().trans = {0, 2, 0, 0};
        panel->add<ScriptComponent>().addScript("LeasePanelBehaviour");
        for (int t : leases) {
            Entity& b = withText(createEntityIn(w.scene(), "LeaseButton").get());
            // The lease type travels as text in the action's argument, so type 7 becomes "7".
            b.add<Button>().setAction("ToggleLease", std::to_string(t));
            b.add<ScriptComponent>().addScript("LeaseButtonBehaviour");
            attachChild(*panel, b, "Panel");
            buttons.push_back(&b);
        }
        tick = &createEntityIn(w.scene(), "TickButton").get();
        tick->add<Button>().setAction("ConfirmLease", "SOut");
        attachChild(*panel, *tick, "Panel");
        backdrop = &createEntityIn(w.scene(), "LeaseBackdrop").get();
        backdrop->add<Sprite>().colour.a = 0.6f;
        backdrop->add<ScriptComponent>().addScript("CutScene");
        attachChild(*panel, *backdrop, "Panel");
        // Comes last, once the children are attached and the buttons carry their lease types. The
        // button's price is expected straight afterwards, with no frame run.
        panel->initComponents();
    }
    // Stands in for the next day's panel by initialising only the buttons again; the panel, tick
    // and backdrop keep their state.
    void reopen() {
        for (Entity* b : buttons) b->initComponents();
    }
    CutScene& fader() { return backdrop->get<ScriptComponent>().GetScript<CutScene>(); }
};
}  // namespace

TEST(LeasePanel, ButtonsShowThePriceThenTheDaysLeftOfARunningLeaseThenThePriceAgain) {
    ShopWorld w;
    LeaseManager& m = LeaseManager::instance();
    // Set before the commit, so that three calls of newDay take the lease from 3 days to 2, 1 and
    // 0.
    m.duration[1] = 3;
    Panel p(w, {1});
    Entity& b = *p.buttons[0];
    EXPECT_EQ(text(b), "$80");
    // The text is shifted left by 0.8 for each character: "$80" has three, which gives -2.4.
    EXPECT_FLOAT_EQ(record(b).offset.x, -0.8f * 3);
    EXPECT_FLOAT_EQ(b.get<Sprite>().colour.a, 0.3f) << "not chosen";
    EXPECT_TRUE(b.get<Button>().enabled);

    // toggle only chooses the lease; commit is what starts its days running.
    m.toggle(1);
    m.commit();
    // Each day's panel has counted the day off before it shows.
    const struct {
        const char* text;
        bool enabled;
    } days[] = {{"2 Days", false}, {"1 Day", false}, {"$80", true}};
    for (const auto& day : days) {
        m.newDay();
        p.reopen();
        EXPECT_EQ(text(b), day.text);
        // "2 Days" has six characters and gives -4.8, "1 Day" gives -4.0, and the returning price
        // -2.4.
        EXPECT_FLOAT_EQ(record(b).offset.x, -0.8f * float(std::string(day.text).size()));
        EXPECT_FLOAT_EQ(record(b).offset.y, -6.5f);
        EXPECT_EQ(b.get<Button>().enabled, day.enabled)
            << day.text << ": a running lease is neither bought nor dropped";
        EXPECT_FLOAT_EQ(b.get<Sprite>().colour.a, 1.0f) << "still chosen";
    }
}

TEST(LeasePanel, AFreeLeaseIsChosenCostsNothingAndSaysSoButAChosenOneIsNotMadeFree) {
    ShopWorld w;
    LeaseManager& m = LeaseManager::instance();
    Panel p(w, {7, 5});
    makeButtonFree(*p.buttons[0]);
    // isLeased is already true for a lease that is merely chosen, as nothing has been committed
    // here; running() is the separate question.
    EXPECT_TRUE(m.isLeased(7));
    EXPECT_EQ(m.leases[7].cost, 0);
    EXPECT_EQ(text(*p.buttons[0]), "Free");
    // "Free" has its own offset: 0.8 for each of its four characters would give only -3.2.
    EXPECT_FLOAT_EQ(record(*p.buttons[0]).offset.x, -3.6f);
    EXPECT_FLOAT_EQ(p.buttons[0]->get<Sprite>().colour.a, 1.0f);

    m.toggle(5);
    // Read before the call, so that the comparison shows the chosen lease kept its cost.
    const int price = m.leases[5].cost;
    makeButtonFree(*p.buttons[1]);
    EXPECT_EQ(m.leases[5].cost, price);
    EXPECT_EQ(text(*p.buttons[1]), "$" + std::to_string(price));
}

TEST(LeasePanel, TheTotalIsRedWhileThePurseIsShortAndTheTickThenDoesNothing) {
    ShopWorld w;
    LeaseManager& m = LeaseManager::instance();
    // Type 1 is on the panel but never toggled, which shows that confirming leaves unchosen leases
    // alone.
    Panel p(w, {7, 5, 1});
    shopactions::toggleLease(p.buttons[0]->get<Button>());
    shopactions::toggleLease(p.buttons[1]->get<Button>());
    EXPECT_FLOAT_EQ(p.buttons[0]->get<Sprite>().colour.a, 1.0f);
    const int total = m.leases[7].cost + m.leases[5].cost;
    ASSERT_EQ(m.totalCost(), total);

    // One dollar short, the nearest amount that must still be refused.
    w.money() = float(total - 1);
    // The purse is written directly, so a frame has to run before the panel's texts and colour
    // follow it.
    w.frame();
    EXPECT_EQ(text(*p.panel), "Total Cost : $" + std::to_string(total));
    EXPECT_EQ(record(*p.panel).colour, (Colour{0.9803f, 0.4901f, 0.5568f, 1.0f}));
    EXPECT_EQ(text(*p.panel, 1), "In the purse : $" + std::to_string(total - 1));
    shopactions::confirmLease(p.tick->get<Button>());
    EXPECT_FLOAT_EQ(w.money(), float(total - 1));
    EXPECT_FALSE(m.running(7));
    EXPECT_FALSE(p.panel->get<Transform>().moving) << "the panel stays up";
    EXPECT_FALSE(p.fader().running);
    EXPECT_TRUE(p.tick->get<Button>().enabled);

    // A purse that exactly equals the total is enough, and paying leaves it at zero.
    w.money() = float(total);
    w.frame();
    EXPECT_EQ(record(*p.panel).colour, (Colour{1, 1, 1, 1}));
    shopactions::confirmLease(p.tick->get<Button>());
    EXPECT_FLOAT_EQ(w.money(), 0.0f) << "paid the total";
    EXPECT_EQ(m.leases[7].daysLeft, m.duration[7]);
    EXPECT_EQ(m.leases[5].daysLeft, m.duration[5]);
    EXPECT_FALSE(m.isLeased(1));
    EXPECT_TRUE(p.panel->get<Transform>().moving);
    // The 25 is the panel's sca.y from the fixture: its centre must end more than that far below
    // the view's edge for its top to be hidden too.
    EXPECT_LT(p.panel->get<Transform>().target.y, viewLowerEdge() - 25.0f - 1.0f) << "it sinks out of view";
    EXPECT_TRUE(p.fader().running);
    EXPECT_FLOAT_EQ(p.fader().targetAlpha, 0.0f);
    EXPECT_FALSE(p.tick->get<Button>().enabled) << "a second click pays nothing more";
}

TEST(LeasePanel, TheSunkPanelGoesWithItsButtonsAndTheNextDayBeginsUnlessTheCutSceneTakesOver) {
    for (bool cutScene : {false, true}) {
        ShopWorld w;
        GlobalGC& gc = GlobalGC::instance();
        // Set by hand so that the start of the next day can be seen as this flag going false.
        gc.clock.dayEnd_ = true;
        gc.daysPlayed = 3;
        int handedOver = 0;
        leasePanelHooks() = LeasePanelHooks();
        // The hook holds `handedOver` by reference, so it must be cleared before this round's
        // variable goes out of scope.
        if (cutScene) leasePanelHooks().stationUnlockCutScene = [&](int, Button&) { ++handedOver; };
        Panel p(w, {1});
        // Handles are taken while both entities live, since they can still be asked about after
        // the removal.
        const EntityHandle panel = p.panel->info().handle, button = p.buttons[0]->info().handle;
        shopactions::confirmLease(p.tick->get<Button>());
        EXPECT_EQ(handedOver, cutScene ? 1 : 0);
        // Puts the panel past the edge at once instead of running the frames of its slide.
        p.panel->get<Transform>().trans.y = viewLowerEdge() - 25.0f - 1.5f;
        w.frame();
        w.frame();
        EXPECT_FALSE(alive(panel));
        EXPECT_FALSE(alive(button));
        // Without the hook the flag is cleared; with it the flag stays true, because the day is
        // left for the hook to start.
        EXPECT_EQ(gc.clock.dayEnd_, cutScene) << (cutScene ? "the cut scene starts the day" : "the next day began");
        // The hooks and the controller outlive the round, so they are put back for the next round
        // and for later tests.
        leasePanelHooks() = LeasePanelHooks();
        gc.clock.dayEnd_ = false;
        gc.daysPlayed = 0;
    }
}

TEST(ComboGuide, ATabShowsItsPictureOfThePageOnView) {
    const struct {
        const char *tab, *current, *shown;
    } cases[] = {
        {"VMComboPanel", "VMComboPanel", "VMComboPanel"},
        {"FFComboPanel", "VMComboPanel", "FFComboPanel"},
        {"GymComboPanel", "ICSComboPanel", "CafeComboPanel"},
        {"BSComboPanel", "SaloonComboPanel", "FCComboPanel"},
        {"VMComboPanel", "CineComboPanel", "SaloonComboPanel"},
        {"FFComboPanel", "NotACombo", ""},
        {"CSComboPanel", "VMComboPanel", ""},  // only a page-one picture names a tab
    };
    // The result depends on both names: tab "VMComboPanel" gives its own picture on page one but
    // "SaloonComboPanel" while "CineComboPanel" is on view. An unknown picture or tab gives an
    // empty string.
    for (const auto& c : cases) EXPECT_EQ(comboPictureFor(c.tab, c.current), c.shown) << c.tab << " on " << c.current;
}
