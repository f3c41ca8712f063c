// The day's news on the game level "L1" of the controller's fixture: the
// ticker, the cards up the right edge and the log panel, built by the game's
// start and moved by the controller's update, frame by frame without a window.

#include <gtest/gtest.h>

#include <algorithm>

#include "ecs/EntityInfo.h"
#include "game/controller/GlobalGC.h"
#include "game/news/EventLog.h"
#include "game/news/NoticeTexts.h"
#include "game/basics/IncidentKind.h"
#include "game/hud/GameScripts.h"
#include "game/hud/Widgets.h"
#include "graphics/FontComponent.h"
#include "graphics/GraphicsClass.h"
#include "level/Hierarchy.h"
#include "script/ScriptComponent.h"
#include "support/GameWorld.h"
#include "support/ScratchFolder.h"
#include "ui/BoxCollider.h"
#include "ui/Button.h"
#include "ui/Picking.h"

namespace {
// Text and colour are copies made in the frame the notice begins to scroll, so later notices
// cannot alter what a test compares.
struct Take {
    std::string text;
    Colour colour;
};

// Starts the real game world once per test and then moves it only through frame() and run(). The
// log lives in the GlobalGC instance, so the tests change incident flags on one side and read the
// cards, rows and ticker on the other.
class News : public testing::Test {
public:
    News() : folder_("game"), world_("L1") {
        // Set before start(), so that the start-up already runs with a time step of 0.016 s.
        world_.timer().frameTime = 0.016;
        world_.start();
        mouse_.add<BoxCollider>();
        ui::setMouse(&mouse_);
    }
    // ui holds a plain pointer to mouse_. This body runs before the members are destroyed, so the
    // pointer is dropped while mouse_ still exists.
    ~News() override { ui::setMouse(nullptr); }

    GlobalGC& gc() { return GlobalGC::instance(); }
    EventLog& log() { return gc().eventLog; }
    // One frame of `dt` seconds; each notice the ticker takes is noted.
    void frame(double dt = 1.0 / 60.0, bool paused = false) {
        // A take is the flag going from false to true across one frame. Were one notice to end and
        // the next to begin within the same frame, the flag would read true both times and the
        // second would not be noted.
        const bool was = log().scrolling;
        // The timer moves first, so the world's frame works with this step and this pause state.
        world_.timer().advance(dt, paused);
        world_.frame();
        if (!was && log().scrolling) takes.push_back({log().tickerText, log().tickerColour});
    }
    void run(double seconds) {
        // Whole frames only: 8.0 seconds give 480 frames, and a fraction of a frame is dropped.
        for (int i = 0; i < int(seconds * 60.0); ++i) frame();
    }
    // The scene's incident flags, as the station's controller keeps them.
    LocalGameController& agent() {
        Entity& e = *entitiesOf(world_.scene("Sce1"), "SceneAgent").at(0);
        return e.get<ScriptComponent>().GetScript<LocalGameController>();
    }
    // The flag is cleared before the post, so the kind already counts as running when the log
    // first asks about it. The scene is "Sce1" whatever station is named; the name only goes into
    // the texts.
    void startIncident(int kind, const std::string& station = "Eastmere") {
        agent().eventFree[std::size_t(kind)] = false;
        log().post(kind, std::string(notices::textFor(kind).cardTitle) + station, "Sce1", station);
    }
    // The slot is a position, not a card: when a card is closed the ones above take lower slots,
    // so the same number may then give another entity. Keep the EntityHandle to follow one card.
    Entity& cardAt(std::size_t slot) { return *log().cards.at(slot).entity.entity; }
    Entity& rowAt(std::size_t slot) { return *log().rows.at(slot).entity.entity; }
    std::string textOf(Entity& e) { return e.get<FontComponent>().records.front().text; }
    float yOf(Entity& e) { return e.get<Transform>().trans.y; }
    // The button of `type` on a card or a row.
    Button& buttonOn(Entity& holder, const std::string& type) {
        // The list may hold null entries, which are skipped before owner() is asked.
        for (ChildComponent* c : *holder.get<ParentComponent>().getChildren("Panel"))
            if (c && c->owner().get<Button>().buttontype_ == type) return c->owner().get<Button>();
        ADD_FAILURE() << "no " << type;
        return buttonOn(holder, "CloseUI");
    }
    // Runs the action directly, past the pointer and the collider, so a row's button can be
    // pressed while the panel is closed and its colliders are inactive.
    void click(Button& b) { b.action(b); }
    int count(const std::string& scene, const std::string& archetype) {
        return int(entitiesOf(world_.scene(scene), archetype).size());
    }

    std::vector<Take> takes;
    // Members are built in this order and destroyed in reverse, so the folder is there for the
    // whole life of the world.
    ScratchFolder folder_;
    LevelWorld world_;
    Entity mouse_;
};

// Exact comparison is enough here, because the expected channels are 0 or 1, which a float holds
// exactly.
bool same(const Colour& a, const Colour& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
const Colour kWhite{1, 1, 1, 1}, kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1};

// The kinds follow one another in the same world, so each must leave the running list empty and
// the ticker at rest for the next one to count its takes correctly.
TEST_F(News, AnIncidentReadsAsHeadingRemarkAlarmInRedAndOnceDealtWithReliefInGreen) {
    struct Case {
        int kind;
        const char* heading;
    };
    for (const Case c : {Case{int(Incident::TrainBreakdown), "Train broke down at Eastmere"},
                         Case{int(Incident::Fire), "Fire at Eastmere"},
                         Case{int(Incident::PowerTrip), "Power Trip occured at Eastmere"}}) {
        takes.clear();
        startIncident(c.kind);
        run(8.0);
        const NoticeText& t = notices::textFor(c.kind);
        ASSERT_EQ(takes.size(), 3u) << c.kind;
        EXPECT_EQ(takes[0].text, c.heading);
        EXPECT_TRUE(same(takes[0].colour, kWhite));
        EXPECT_TRUE(same(takes[1].colour, kWhite));
        EXPECT_TRUE(same(takes[2].colour, kRed));
        // The backtick is the line break of the card texts; a ticker notice must have lost it.
        EXPECT_EQ(takes[2].text.find('`'), std::string::npos) << "one line in the ticker";
        EXPECT_EQ(log().running.size(), 1u) << "the alarmed remark marks it running";
        // Nothing more while it burns; the relief comes once it is out.
        run(3.0);
        EXPECT_EQ(takes.size(), 3u);
        // Setting the flag is all that ends an incident here; the log finds out by asking during
        // its own update.
        agent().eventFree[std::size_t(c.kind)] = true;
        run(3.0);
        ASSERT_EQ(takes.size(), 4u) << c.kind;
        EXPECT_TRUE(same(takes[3].colour, kGreen));
        EXPECT_EQ(takes[3].text.find('`'), std::string::npos);
        // Only the first ten characters are compared, so the rest of the template need not match
        // the ticker letter for letter.
        EXPECT_EQ(takes[3].text.substr(0, 10), std::string(t.remarks[2]).substr(0, 10));
        EXPECT_TRUE(log().running.empty());
    }
    // A status line is white, whatever runs.
    takes.clear();
    // A status has no incident behind it, so one take is expected and no remark or alarm after it.
    log().postStatus("It's peak hour now!");
    run(3.0);
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes[0].text, "It's peak hour now!");
    EXPECT_TRUE(same(takes[0].colour, kWhite));
}

TEST_F(News, AnIncidentOverBeforeItsAlarmReadsReliefInsteadAndNeverRuns) {
    startIncident(int(Incident::PowerTrip));
    // Twelve frames: the heading has been posted but the alarm is not yet due.
    run(0.2);
    agent().eventFree[int(Incident::PowerTrip)] = true;
    run(8.0);
    // Still three takes: heading, remark and, in the alarm's place, the relief. As no alarm was
    // read, the kind never enters the running list.
    ASSERT_EQ(takes.size(), 3u);
    EXPECT_TRUE(same(takes[2].colour, kGreen));
    EXPECT_TRUE(log().running.empty());
}

TEST_F(News, TwoNoticesPostedInOneFrameScrollOneAfterTheOtherNeverSideBySide) {
    startIncident(int(Incident::TrainBreakdown));
    startIncident(int(Incident::Fire), "Pinewell");
    std::vector<std::string> order;
    for (int i = 0; i < 60 * 14; ++i) {
        const bool was = log().scrolling;
        frame();
        // Passes only frames in which a scroll began. frame() uses the same test, so takes.back()
        // is the notice that has just come in.
        if (was || !log().scrolling) continue;
        // The notice coming in starts behind the end of the one before it.
        const int in = 1 - log().scrollingRecord, before = log().scrollingRecord;
        // The ticker swaps two records, so 1 - scrollingRecord is the other one. Copying a live
        // record keeps its font settings, and with the older text put in, the width measured is
        // the one that text has on screen.
        TextDetails measured = log().ticker.entity->get<FontComponent>().records.front();
        measured.text = log().tickerTexts[before];
        EXPECT_GE(log().tickerX[in], log().tickerX[before] + eventlog::textWidth(measured)) << takes.back().text;
        order.push_back(takes.back().text);
    }
    // Two incidents with heading, remark and alarm each make six. The second heading stands at
    // index 3, so the first incident is read out before the second starts.
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order[0], "Train broke down at Eastmere");
    EXPECT_EQ(order[3], "Fire at Pinewell");
}

TEST_F(News, APausedGameHoldsTheTickerTheCardsAndThePanelWhereTheyAre) {
    startIncident(int(Incident::Fire));
    startIncident(int(Incident::PowerTrip));
    run(0.3);
    click(buttonOn(cardAt(0), "CloseUI"));  // the card above starts down
    log().toggle();
    // One running frame sets all three motions going. The asserts below make sure of it, since
    // holding still would prove nothing for something already at rest.
    frame();
    ASSERT_TRUE(log().scrolling);
    ASSERT_EQ(log().cards[0].state, NewsSlot::kSliding);
    ASSERT_EQ(log().panelState, 0);
    const float tickerAt = log().tickerX[0], cardY = yOf(cardAt(0)), panelY = yOf(*log().panel.entity);
    // The paused frames still carry a full step, two seconds in all, so it is the pause and not a
    // zero step that has to hold things.
    for (int i = 0; i < 120; ++i) frame(1.0 / 60.0, true);
    EXPECT_FLOAT_EQ(log().tickerX[0], tickerAt);
    EXPECT_FLOAT_EQ(yOf(cardAt(0)), cardY);
    EXPECT_FLOAT_EQ(yOf(*log().panel.entity), panelY);
    EXPECT_EQ(takes.size(), 1u);
}

TEST_F(News, CardsStackUpTheRightEdgeAndClosingTheLowestSlidesTheOthersDownOneSlot) {
    ASSERT_EQ(log().cards.size(), 5u);
    EXPECT_EQ(count("UIScene", "EventUI"), 5);
    for (int kind : {0, 2, 3}) startIncident(kind);
    EXPECT_EQ(log().cardsShown(), 3);
    EXPECT_EQ(textOf(cardAt(0)), "Train broke`down at`Eastmere");
    EXPECT_EQ(textOf(cardAt(2)), "Power Trip`occured at`Eastmere");
    const float slot0 = yOf(cardAt(0)), slot1 = yOf(cardAt(1));
    const float half = cardAt(0).get<Transform>().sca.y;
    // sca holds half sizes, so neighbouring cards touch: a half height of 5 would put the slots 10
    // apart. In the same way, the half screen width less the half card width puts the card's right
    // edge on the screen's edge.
    EXPECT_FLOAT_EQ(slot1 - slot0, 2.0f * half);
    EXPECT_FLOAT_EQ(cardAt(0).get<Transform>().trans.x, GraphicsClass::kHalfWidth - cardAt(0).get<Transform>().sca.x);
    EXPECT_EQ(buttonOn(cardAt(1), "GoToSceneUI").buttondata_, "Sce1");

    // Taken before the click, because closing slot 0 renumbers the cards: the fire moves from slot
    // 1 to 0 and the power trip from 2 to 1.
    const EntityHandle fire = log().cards[1].entity, trip = log().cards[2].entity;
    click(buttonOn(cardAt(0), "CloseUI"));
    EXPECT_EQ(log().cardsShown(), 2);
    EXPECT_EQ(log().entryCount(), 3) << "a card put away keeps its line in the log";
    EXPECT_EQ(log().cards[0].entity.id, fire.id);
    EXPECT_EQ(log().cards[1].entity.id, trip.id);
    EXPECT_EQ(log().cards[0].state, NewsSlot::kSliding);
    EXPECT_EQ(log().cards[1].state, NewsSlot::kSliding);
    EXPECT_FALSE(cardAt(2).get<Sprite>().visible);
    // Large steps jump past the slot: the cards still come to rest on it.
    for (int i = 0; i < 20; ++i) frame(0.037);
    EXPECT_EQ(log().cards[0].state, NewsSlot::kShown);
    EXPECT_EQ(log().cards[1].state, NewsSlot::kShown);
    // The slots are reassigned at once but the pictures slide after them, so the place is checked
    // only when both are at rest.
    EXPECT_FLOAT_EQ(yOf(*fire.entity), slot0);
    EXPECT_FLOAT_EQ(yOf(*trip.entity), slot1);

    // A sixth notice with five cards shown puts the oldest away.
    for (int kind : {1, 4, 5, 6}) startIncident(kind);
    // Two cards were left and four more make six, one too many. The fire, the oldest, goes and the
    // power trip drops to slot 0.
    EXPECT_EQ(log().cardsShown(), 5);
    EXPECT_EQ(log().cards[0].entity.id, trip.id);
    // This title ends in "$", and startIncident adds the station to whatever title it is given.
    EXPECT_EQ(textOf(cardAt(4)), "Govt. grant`of $Eastmere");
}

TEST_F(News, AnIncidentThatEndsTakesItsCardAndLeavesItsLineUntilMidnight) {
    startIncident(int(Incident::Fire));
    startIncident(int(Incident::PowerTrip));
    frame();
    // Only the flag changes; the card goes in the next frame's update, while the row stays.
    agent().eventFree[int(Incident::Fire)] = true;
    frame();
    EXPECT_EQ(log().cardsShown(), 1);
    EXPECT_EQ(log().cards[0].kind, int(Incident::PowerTrip));
    EXPECT_EQ(log().entryCount(), 2) << "the day's log keeps the fire that is over";
    EXPECT_EQ(textOf(rowAt(0)), "Fire at Eastmere");
    EXPECT_EQ(textOf(rowAt(1)), "Power Trip occured at Eastmere") << "one line, single spaces";
    log().clear();
    EXPECT_EQ(log().entryCount(), 0) << "midnight empties it";
}

TEST_F(News, IdleCardsAskAfterNoKindAndABoughtEventRunsByItsControllerFlag) {
    std::vector<int> asked;
    // A copy, so the wrapper below calls the former function and not itself. It notes the kind and
    // passes on the real answer, leaving the log's behaviour unchanged.
    auto real = log().stillRunning;
    log().stillRunning = [&](int kind, const std::string& scene) {
        asked.push_back(kind);
        return real(kind, scene);
    };
    // Bought events keep their flags in the global controller, not in the scene's, so
    // startIncident would clear the wrong one and the notice is posted by hand.
    gc().boughtEventFree[1] = false;  // the superstar
    log().post(int(Incident::Superstar), "Superstar at Eastmere", "Sce1", "Eastmere");
    run(1.0);
    EXPECT_EQ(log().cardsShown(), 1);
    for (int k : asked) EXPECT_LT(k, EventLog::kStatus);
    // Without this the loop above would also pass if the log had never asked at all.
    EXPECT_FALSE(asked.empty());
    gc().boughtEventFree[1] = true;
    frame();
    EXPECT_EQ(log().cardsShown(), 0);
    // A kind or scene that has no flag to look up must be answered with false.
    EXPECT_FALSE(gc().eventRuns(EventLog::kStatus, "Sce1"));
    EXPECT_FALSE(gc().eventRuns(-1, "Sce1"));
    EXPECT_FALSE(gc().eventRuns(int(Incident::Fire), "NoSuchScene"));
}

TEST_F(News, TheLogsCountLowersOnlyByWhatIsRemovedAndNeverBelowZero) {
    struct Case {
        const char* what;
        int rowsLeft;
        std::function<void(News&)> act;
    };
    const Case cases[] = {
        {"the row's cross", 2, [](News& n) { n.click(n.buttonOn(n.rowAt(0), "CloseLogUI")); }},
        {"the cross twice on one row", 2,
         [](News& n) {
             // The reference stays with the removed row's button, so the second click asks to
             // remove an entry that is already gone.
             Button& x = n.buttonOn(n.rowAt(2), "CloseLogUI");
             n.click(x);
             n.click(x);
         }},
        {"a bought event's tick, which removes twice", 2,
         [](News& n) {
             Button& tick = n.buttonOn(n.rowAt(1), "ChangeSceneUILog");
             tick.setAction("BuyEventLog", "Sce1");
             n.click(tick);
         }},
        {"a card's go-there, then its row's cross", 2,
         [](News& n) {
             n.click(n.buttonOn(n.cardAt(1), "GoToSceneUI"));
             n.log().removeEntry(n.cardAt(1));
         }},
        {"every row, then every row again", 0,
         [](News& n) {
             // Six removals for three entries. The rows below move up, so row 0 is the next line
             // each time in the first round and an empty row in the second.
             for (int round = 0; round < 2; ++round)
                 for (int i = 0; i < 3; ++i) n.log().removeEntry(n.rowAt(0));
             n.log().removeEntry(n.cardAt(0));
         }},
    };
    for (const Case& c : cases) {
        // Each case starts again from three entries, whatever the one before it left.
        log().clear();
        for (int kind : {0, 2, 3}) startIncident(kind);
        ASSERT_EQ(log().entryCount(), 3);
        c.act(*this);
        // The count alone would miss a gap: with two left, rows 0 and 1 must be in use and all the
        // others hidden.
        EXPECT_EQ(log().entryCount(), c.rowsLeft) << c.what;
        // The lines left stay together at the top.
        for (std::size_t i = 0; i < log().rows.size(); ++i)
            EXPECT_EQ(log().rows[i].state == NewsSlot::kHidden, int(i) >= c.rowsLeft) << c.what << " row " << i;
    }
}

TEST_F(News, ARowsTickGoesToTheStationAndTheRowsBelowMoveUp) {
    for (int kind : {0, 2, 3}) startIncident(kind);
    const EntityHandle third = log().rows[2].entity;
    // Row places are measured within the panel, which is why the end of the slide is compared with
    // reltrans and not with trans.
    const float place1 = log().rowPlaces[1].y;
    EXPECT_EQ(buttonOn(rowAt(0), "ChangeSceneUILog").buttondata_, "Sce1");
    EXPECT_EQ(textOf(rowAt(1)), "Fire at Eastmere") << "the card's line breaks read as single spaces";
    click(buttonOn(rowAt(1), "ChangeSceneUILog"));
    // The tick only asks for the change; it waits in the fade as pending.
    EXPECT_TRUE(entitiesOf(world_.scene("UIScene"), "FadeOut")[0]->get<FadeOutBehaviour>().pendingSceneChange.pending);
    EXPECT_EQ(log().entryCount(), 2);
    EXPECT_EQ(log().rows[1].entity.id, third.id);
    EXPECT_EQ(log().rows[1].state, NewsSlot::kSliding);
    run(1.0);
    EXPECT_FLOAT_EQ(third.entity->get<RelativeTransform>().reltrans.y, place1);
}

TEST_F(News, ThePanelSlidesOnlyFromRestAndComesBackToItsPlace) {
    Entity& panel = *log().panel.entity;
    const float rest = yOf(panel);
    startIncident(int(Incident::Fire));
    EXPECT_FALSE(buttonOn(rowAt(0), "CloseLogUI").owner().get<BoxCollider>().isactive_)
        << "a hidden log takes no clicks";
    log().toggle();
    frame();
    log().toggle();  // pressed again while it slides: nothing
    EXPECT_EQ(log().panelState, 0);
    // panelDistance is what is left to travel. After one frame of 1/60 s it is the full step less
    // kPanelSpeed / 60; had the second toggle been accepted, the slide would not stand here.
    EXPECT_FLOAT_EQ(log().panelDistance, log().panelStep - EventLog::kPanelSpeed / 60.0f);
    for (int i = 0; i < 40; ++i) frame(0.033);
    // panelState is 0 while opening, 1 while closing and 2 at rest, open or shut alike;
    // panelVisible tells those two apart.
    EXPECT_EQ(log().panelState, 2);
    EXPECT_TRUE(log().panelVisible);
    EXPECT_FLOAT_EQ(yOf(panel), rest + log().panelStep);
    EXPECT_TRUE(buttonOn(rowAt(0), "CloseLogUI").owner().get<BoxCollider>().isactive_);
    log().toggle();
    EXPECT_EQ(log().panelState, 1);
    for (int i = 0; i < 40; ++i) frame(0.033);
    EXPECT_EQ(log().panelState, 2);
    EXPECT_FALSE(log().panelVisible);
    EXPECT_FLOAT_EQ(yOf(panel), rest);
    EXPECT_FALSE(panel.get<Sprite>().visible);
}

TEST_F(News, MidnightClearsTheDaysNoticesAndNoSecondSetIsEverBuilt) {
    for (int kind : {0, 2}) startIncident(kind);
    log().postStatus("It's peak hour now!");
    world_.timer().gameSpeed = 4;
    // The bound turns a day that never ends into a failed assert instead of an endless loop.
    for (int i = 0; i < 6000 && !gc().clock.dayEnd_; ++i) frame(0.064);
    ASSERT_TRUE(gc().clock.dayEnd_);
    EXPECT_EQ(log().cardsShown(), 0);
    EXPECT_EQ(log().entryCount(), 0);
    EXPECT_TRUE(log().queue.empty());
    // Midnight empties the cards, rows and queue but keeps their entities, so the build() below
    // must add nothing to the standing set.
    EXPECT_TRUE(log().built);
    // The morning's scene change finds the log standing.
    log().build(world_.current());
    frame();
    EXPECT_EQ(count("UIScene", "EventUI"), 5);
    EXPECT_EQ(count("UIScene", "EventLog"), 1);
    EXPECT_EQ(count("UIScene", "DynamicUI"), 1);
    // A reset takes the standing set down before the next build.
    log().reset();
    log().build(world_.current());
    frame();
    // Five again and not ten: the old set went with the reset.
    EXPECT_EQ(count("UIScene", "EventUI"), 5);
    EXPECT_EQ(count("UIScene", "DynamicUI"), 1);
}

TEST_F(News, NoticesPostedBeforeTheLogStandsOpenTheirCardsWhenItIsBuilt) {
    log().reset();
    frame();
    startIncident(int(Incident::Fire));
    // With no cards standing, the post is kept as a request; build() opens it and empties the
    // list, so it cannot open a second time.
    EXPECT_EQ(log().cardRequests.size(), 1u);
    log().build(world_.current());
    EXPECT_EQ(log().cardsShown(), 1);
    EXPECT_TRUE(log().cardRequests.empty());
}
}  // namespace

TEST_F(News, ANoticeRestsInTheTickerWholeOrLeavesItNeverCut) {
    const std::vector<std::string> notices = {
        "It's peak hour now!",
        "Eastmere is doing well, but the crowd on its platform says it could do better. Eastmere is doing well, "
        "but the crowd says it could do better."};
    for (const std::string& text : notices) {
        log().clear();
        log().postStatus(text);
        // Forty seconds leave the long notice time to cross and come to rest, and only at rest
        // does the check below mean anything.
        run(40.0);
        ASSERT_FALSE(log().scrolling) << text;
        // Both records are checked, as either may have carried the notice. Each must be empty or
        // hold the whole text; a shortened one is the failure looked for.
        for (const TextDetails& r : log().ticker.entity->get<FontComponent>().records)
            EXPECT_TRUE(r.text.empty() || r.text == text) << "at rest: \"" << r.text << "\"";
    }
}
