#pragma once
// The day's news, one record in the game controller: the notices waiting
// for the ticker along the foot of the view ("DynamicUI"), the cards of the
// incidents that run ("EventUI", stacked up the right edge), and the log
// panel of the day's notices ("EventLog", sliding up from below). The
// stations post to it; the controller's update moves it. Everything moves on
// game time, so a paused game holds the news where it is.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/Vec4.h"
#include "ecs/Entity.h"
#include "game/basics/IncidentKind.h"

class Button;
class Level;
struct TextDetails;

struct TickerEntry {
    int kind = 11;            // 0 .. 10: an incident or bought event; 11: a status line
    int stage = 0;            // 0 heading, 1 first remark, 2 alarmed remark, 3 relieved remark
    std::string text;         // a status line's own text
    std::string scene;        // the station scene it happens in
    std::string stationName;  // shown after the heading
};

// A card asked for by a notice and not yet opened (no card exists yet: the
// log is built at the first scene change).
struct CardRequest {
    int kind = 11;
    std::string text;   // title and station name (or the grant's amount)
    std::string scene;  // where its "go there" button leads
};

// One card or one log row and where it stands. Cards and rows keep their
// places in order (index 0 the lowest card, the top row); the shown ones
// are always the first.
struct NewsSlot {
    static constexpr int kShown = 0, kSliding = 1, kHidden = 2;
    EntityHandle entity;
    int state = kHidden;
    float distance = 0.0f;  // left to slide
    float speed = 250.0f;   // units a second of game time
    std::string scene;      // the station its "go there" button leads to
    bool keep = false;      // a card closed by the player: its log row stays
    int kind = 11;          // 11: idle
    EntityHandle link;      // a card's log row, a row's card
};

// A notice on its way through the ticker: running until its kind is free again.
struct RunningNotice {
    int kind = 11;
    std::string scene;
    std::string stationName;
};

class EventLog {
public:
    static constexpr int kStatus = int(Incident::Status);
    static constexpr float kTickerX = -6.5f, kTickerY = -30.9f;
    static constexpr float kTickerWait = 100.0f;  // counted down by 200 a second: half a second between notices
    static constexpr float kPanelSpeed = 60.0f;   // units a second

    // ---- the notices
    // An incident or bought event of `kind` at a station: its heading and
    // two remarks queue for the ticker, and a card opens for it.
    void post(int kind, const std::string& cardText, const std::string& scene, const std::string& stationName);
    // A status line of the day (peak hour, the station's rating).
    void postStatus(const std::string& text);

    // ---- the elements
    // At a game's first scene change: the cards, the log panel and the
    // ticker in "UIScene" of `level`, once per game.
    void build(Level& level);
    // Each frame: the ticker, the cards and the panel, by `dt` seconds of game time.
    void update(float dt);
    // A new game or a level change: the next scene change builds anew.
    void reset();
    // Midnight: the day's notices go (queue, cards, rows); the elements stay.
    void clear();

    // A card's close button: the card goes, the cards above move down.
    void closePopup(Entity& card);
    // A log entry goes: the row of `entity` (a row, or the card it belongs
    // to), the rows after it moving up. Nothing happens for an entity with
    // no row shown.
    void removeEntry(Entity& entity);
    // "ToggleEventLog": only a resting panel starts to slide.
    void toggle();

    // Whether the incident of `kind` still runs at `scene` (its kind not free
    // again). The game controller sets it; unset, everything runs.
    std::function<bool(int kind, const std::string& scene)> stillRunning;

    // ---- what the player sees
    int entryCount() const;  // log rows shown
    int cardsShown() const;
    bool built = false;
    bool scrolling = false;
    float tickerDistance = 0.0f;
    float tickerSpeed = 0.0f;
    float tickerWaitLeft = 0.0f;
    int scrollingRecord = 0;       // which of the ticker's two texts is the one shown last
    std::string tickerText;        // the text the ticker took last
    std::string tickerTexts[2];    // the ticker's two notices, whole (the records show what is inside the strip)
    float tickerX[2]{0.0f, 0.0f};  // where each begins, from the strip's middle
    Colour tickerColour{1, 1, 1, 1};

    // The panel: 0 sliding in, 1 sliding out, 2 at rest.
    int panelState = 2;
    bool panelVisible = false;
    float panelDistance = 0.0f;
    float panelStep = 0.0f;

    std::deque<TickerEntry> queue;
    std::deque<CardRequest> cardRequests;
    std::vector<RunningNotice> running;
    std::vector<NewsSlot> cards;
    std::vector<NewsSlot> rows;
    std::vector<Vec4> cardPlaces, rowPlaces;  // each slot's resting place (a row's relative to the panel)
    EntityHandle ticker, panel;

    // The text and colour of an entry as the ticker shows it.
    static std::string tickerLine(const TickerEntry& entry);
    static Colour tickerColourOf(const TickerEntry& entry);

private:
    void takeDown();
    void openCard(const CardRequest& request);
    void fillRow(NewsSlot& card, const std::string& text, const std::string& action);
    bool takeFromQueue();
    void stepTicker(float dt);
    void stepSlots(std::vector<NewsSlot>& slots, const std::vector<Vec4>& places, bool relative, float dt);
    void stepPanel(float dt);
    void closeEnded();
    void removeRow(std::size_t index);
    void hideSlot(NewsSlot& slot, const Vec4& place, bool relative);
    bool stillRuns(int kind, const std::string& scene) const;
    float tickerHalf() const;
    float tickerStart() const;
    void layoutTicker();
    TextDetails* tickerRecord(int index);
    Vec4 panelRest() const;
};

namespace eventlog {
// The width of a text in world units, from its font when one is loaded.
float textWidth(const TextDetails& record);
// The actions of the cards, the rows and the HUD's log button.
void toggleEventLog(Button& button);
void closeUI(Button& button);
void goToSceneUI(Button& button);
void buyEventLog(Button& button);
void closeLogUI(Button& button);
// For scripted runs: the news of incident `kind` at the station scene
// `scene` of the game level, its kind marked taken there so that its card
// stays, without the incident's own effects. One line when there is no such
// station.
void postAsIfStruck(int kind, const std::string& scene);
}  // namespace eventlog
