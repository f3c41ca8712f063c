/*
 * Turns posted incidents into ticker lines, cards and log rows. A post queues its lines and opens
 * a card; opening a card also fills a row, and the two slots then hold each other's handle. Slots
 * are reused: a closed one is hidden and rotated to the end of its vector while the later ones
 * slide up to its place, so the shown slots stay in front. Before build has made the elements,
 * update does nothing and requested cards wait. Once stillRunning reports an incident over, its
 * card closes and the ticker brings the relieved remark.
 */
#include "game/news/EventLog.h"

#include <algorithm>
#include <cmath>

#include "core/Console.h"
#include "ecs/EntityInfo.h"
#include "ecs/Transform.h"
#include "game/news/NoticeTexts.h"
#include "graphics/FontComponent.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "graphics/TextRenderer.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "level/ObjectFactory.h"
#include "level/Spawn.h"
#include "ui/Button.h"
#include "ui/Canvas.h"

namespace {
constexpr int kCards = 5;
constexpr float kTickerTop = -29.2f;   // the top edge of the news strip above the HUD bar
constexpr float kCardBase = -28.6f;    // the lowest card's lower edge: above the ticker
constexpr float kTickerGap = 3.0f;     // between two notices in the ticker
constexpr float kTickerMargin = 1.0f;  // kept clear inside the strip's ends

// A ticker line has no line breaks: the remarks are written for the cards.
std::string oneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Backquotes are the texts' line breaks. They become spaces, and a space is dropped at the
        // start or after another space, so "Fire!`` Help " comes out as "Fire! Help" once the end
        // is trimmed too.
        const char put = c == '`' ? ' ' : c;
        if (put == ' ' && (out.empty() || out.back() == ' ')) continue;
        out.push_back(put);
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// One character's advance in world units at the record's scale.
float advanceOf(const Font* font, char c, float scale) {
    const float glyphScale = scale / 20.0f;
    if (font) {
        // The cast gives bytes above 127 the same negative value on platforms where plain char is
        // unsigned.
        auto it = font->characters.find(static_cast<signed char>(c));
        if (it != font->characters.end()) return float(it->second.advance / 64) * glyphScale;
    }
    // No font loaded (a world without Data/Font): a typical glyph of the 48-pixel font.
    return 28.0f * glyphScale;
}

const Font* fontOf(const TextDetails& record) { return TextRenderer::instance().findFont(record.fontname); }

// Handles outlive their entities, so the code here resolves them through this function and skips a
// slot whose entity is gone.
Entity* entityOf(const EntityHandle& h) { return alive(h) ? h.entity : nullptr; }

// With `relative` the place is an offset from the parent, which lets the rows ride along with the
// sliding panel. An entity without a RelativeTransform falls back to its world place; placeOf
// makes the same choice, so what one writes the other reads.
void setPlace(Entity& e, const Vec4& place, bool relative) {
    if (relative && e.has<RelativeTransform>())
        e.get<RelativeTransform>().reltrans = place;
    else
        e.get<Transform>().trans = place;
}

Vec4 placeOf(Entity& e, bool relative) {
    if (relative && e.has<RelativeTransform>()) return e.get<RelativeTransform>().reltrans;
    return e.get<Transform>().trans;
}

// Switches the entity's own sprite, or its text records when it has no sprite, and then what hangs
// below it. Colliders are separate: callers set them with setTreeColliders.
void showTree(Entity& e, bool on) {
    if (e.has<Sprite>())
        e.get<Sprite>().setVisible(on);
    else if (e.has<FontComponent>())
        for (TextDetails& r : e.get<FontComponent>().records) r.isactive = on;
    setSubtreeVisible(e, on);
}

// Null when there is no text to write to. The pointer leads into the records vector, so use it at
// once and do not keep it across a change of that vector.
TextDetails* firstRecord(Entity& e) {
    if (!e.has<FontComponent>() || e.get<FontComponent>().records.empty()) return nullptr;
    return &e.get<FontComponent>().records.front();
}

// The children of `e` in its group "Panel" (a card's or a row's buttons, the panel's rows).
std::vector<Entity*> panelChildren(Entity& e) {
    std::vector<Entity*> out;
    if (!e.has<ParentComponent>()) return out;
    if (ParentComponent::Group* g = e.get<ParentComponent>().getChildren("Panel"))
        for (ChildComponent* c : *g)
            if (c) out.push_back(&c->owner());
    return out;
}

// The rows' buttons are told apart by the animation their sprite currently shows, not by their
// action, because fillRow replaces the action.
Button* buttonWithPicture(Entity& e, const std::string& picture) {
    for (Entity* child : panelChildren(e))
        if (child->has<Button>() && child->has<Sprite>() && child->get<Sprite>().currAnimation == picture)
            return &child->get<Button>();
    return nullptr;
}
}  // namespace

float eventlog::textWidth(const TextDetails& record) {
    const Font* font = fontOf(record);
    float widest = 0.0f, line = 0.0f;
    for (char c : record.text) {
        if (c == '`') {
            widest = std::max(widest, line);
            line = 0.0f;
            continue;
        }
        line += advanceOf(font, c, record.scale);
    }
    return std::max(widest, line);
}

// ---------------------------------------------------------------- the notices

void EventLog::post(int kind, const std::string& cardText, const std::string& scene, const std::string& stationName) {
    // Only stages 0 to 2 are queued here. Stage 3, the relieved remark, comes from takeFromQueue
    // once the incident is over.
    for (int stage = 0; stage < 3; ++stage) queue.push_back({kind, stage, {}, scene, stationName});
    if (built && !scrolling) tickerWaitLeft = 0.0f;  // an idle ticker takes it at its next step
    CardRequest request{kind, cardText, scene};
    if (built)
        openCard(request);
    else
        cardRequests.push_back(request);
}

void EventLog::postStatus(const std::string& text) { queue.push_back({kStatus, 0, text, {}, {}}); }

std::string EventLog::tickerLine(const TickerEntry& e) {
    if (e.kind == kStatus) return oneLine(e.text);
    const NoticeText& t = notices::textFor(e.kind);
    if (e.stage == 0) return oneLine(std::string(t.heading) + " " + e.stationName);
    // Stages 1 to 3 map to remarks 0 to 2; a stage outside the range gives an empty line.
    if (e.stage >= 1 && e.stage <= 3) return oneLine(t.remarks[std::size_t(e.stage - 1)]);
    return "";
}

// The alarmed remark is red and the relieved one green; headings, first remarks and status lines
// are white.
Colour EventLog::tickerColourOf(const TickerEntry& e) {
    if (e.kind != kStatus && e.stage == 2) return {1, 0, 0, 1};
    if (e.kind != kStatus && e.stage == 3) return {0, 1, 0, 1};
    return {1, 1, 1, 1};
}

bool EventLog::stillRuns(int kind, const std::string& scene) const {
    return !stillRunning || stillRunning(kind, scene);
}

// ---------------------------------------------------------------- building

Vec4 EventLog::panelRest() const {
    Entity* p = entityOf(panel);
    const float half = p ? p->get<Transform>().sca.y : 0.0f;
    // Tucked under the news strip and the HUD bar, so that it rises from behind them.
    return {0.0f, kTickerTop - half, 0.0f, 0.0f};
}

// Returns with `built` still false when the interface scene or an archetype is missing, so a later
// call tries again. All three archetypes are checked before the first spawn, because the spawned
// entities are used without a test.
void EventLog::build(Level& level) {
    if (built) return;
    Scene* ui = level.sceneNamed(levelnames::kInterfaceScene);
    ObjectFactory& factory = ObjectFactory::instance();
    if (!ui) return;
    for (const char* name : {"EventUI", "EventLog", "DynamicUI"})
        if (!factory.archetypes.count(name)) {
            console::line("Event log: no archetype \"", name, "\"; the day's news is not shown");
            return;
        }
    // Notices posted before the log stood wait in the queue and the card requests.
    takeDown();
    scrolling = false;
    tickerDistance = 0.0f;
    panelState = 2;
    panelVisible = false;
    panelDistance = 0.0f;

    for (int i = 0; i < kCards; ++i) {
        Entity& card = *spawn("EventUI", levelnames::kInterfaceScene);
        const Vec4 sca = card.get<Transform>().sca;
        // Flush with the right edge and stacked without gaps: with a half height of 2 the centres
        // lie at -26.6, -22.6, -18.6 and so on upwards.
        const Vec4 place{GraphicsClass::kHalfWidth - sca.x, kCardBase + sca.y + 2.0f * sca.y * float(i),
                         card.get<Transform>().trans.z, 0.0f};
        cardPlaces.push_back(place);
        NewsSlot slot;
        slot.entity = card.info().handle;
        cards.push_back(slot);
        // Hiding also puts the new card in its place and turns its colliders off.
        hideSlot(cards.back(), place, false);
    }

    Entity& p = *spawn("EventLog", levelnames::kInterfaceScene);
    panel = p.info().handle;
    // One full height of the panel, the distance toggle lets it travel.
    panelStep = 2.0f * p.get<Transform>().sca.y;
    const Vec4 rest = panelRest();
    p.get<Transform>().trans.x = rest.x;
    p.get<Transform>().trans.y = rest.y;
    // The order of the panel's children fixes the order of the rows, and the places they were
    // spawned at become the resting places. They must be read before anything moves a row.
    for (Entity* row : panelChildren(p)) {
        NewsSlot slot;
        slot.entity = row->info().handle;
        rowPlaces.push_back(placeOf(*row, true));
        rows.push_back(slot);
        hideSlot(rows.back(), rowPlaces.back(), true);
    }
    showTree(p, false);

    Entity& t = *spawn("DynamicUI", levelnames::kInterfaceScene, [](Entity& ticker) {
        ticker.get<Transform>().trans.x = kTickerX;
        ticker.get<Transform>().trans.y = kTickerY;
    });
    // The handle must be set before tickerRecord and tickerStart are called below, since both look
    // the ticker up through it.
    ticker = t.info().handle;
    // The ticker's full width in one second. The strip is narrower by a margin at both ends, so a
    // half width of 40 gives 80 units a second over a strip of 78.
    tickerSpeed = 2.0f * t.get<Transform>().sca.x;
    if (!tickerRecord(0) || !tickerRecord(1))
        console::line("Event log: \"DynamicUI\" needs two texts; the ticker stays blank");
    for (int i = 0; i < 2; ++i) {
        tickerTexts[i].clear();
        tickerX[i] = tickerStart();
    }
    scrollingRecord = 0;
    tickerWaitLeft = kTickerWait;
    layoutTicker();
    built = true;

    // Opened last, because openCard also fills a log row and needs cards, rows and panel in place.
    // With more requests than cards, the later ones push out the earliest, whose rows stay.
    std::deque<CardRequest> waiting;
    waiting.swap(cardRequests);
    for (const CardRequest& r : waiting) openCard(r);
}

// Leaves the queue and the card requests alone, since build calls it and must still show what was
// posted before. The rows need no call of their own: they are children of the panel.
void EventLog::takeDown() {
    // Elements of an earlier build that still stand go: a second build must
    // not stack a second set of cards on the first.
    for (NewsSlot& s : cards)
        if (alive(s.entity)) s.entity.scene->queueDestroy(s.entity);
    if (alive(panel)) panel.scene->queueDestroy(panel);
    if (alive(ticker)) ticker.scene->queueDestroy(ticker);
    cards.clear();
    rows.clear();
    cardPlaces.clear();
    rowPlaces.clear();
    panel = ticker = EntityHandle();
}

void EventLog::reset() {
    takeDown();
    queue.clear();
    cardRequests.clear();
    running.clear();
    // This is what lets the next build run; until then update and toggle do nothing and new posts
    // wait.
    built = false;
    scrolling = false;
    tickerDistance = 0.0f;
    tickerWaitLeft = kTickerWait;
    tickerText.clear();
    for (std::string& s : tickerTexts) s.clear();
    panelState = 2;
    panelVisible = false;
    panelDistance = 0.0f;
}

// Unlike reset it keeps `built`, the handles and the panel's state, so an open or sliding panel
// carries on, now empty.
void EventLog::clear() {
    queue.clear();
    cardRequests.clear();
    // Dropped with the queue, so that no relieved remark about yesterday's incident turns up the
    // next day.
    running.clear();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        cards[i].kind = kStatus;
        cards[i].keep = false;
        cards[i].link = EntityHandle();
        // Nothing is rotated here: with every slot hidden any order will do, and slot i takes
        // place i again.
        hideSlot(cards[i], cardPlaces[i], false);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].link = EntityHandle();
        hideSlot(rows[i], rowPlaces[i], true);
    }
    scrolling = false;
    tickerDistance = 0.0f;
    for (int i = 0; i < 2; ++i) {
        tickerTexts[i].clear();
        tickerX[i] = tickerStart();
    }
    tickerText.clear();
    layoutTicker();
}

// ---------------------------------------------------------------- cards and rows

int EventLog::entryCount() const {
    // Sliding rows count as shown. As the shown slots come first, this is also the index of the
    // first free row; cardsShown works the same way for cards.
    return int(std::count_if(rows.begin(), rows.end(), [](const NewsSlot& s) { return s.state != NewsSlot::kHidden; }));
}

int EventLog::cardsShown() const {
    return int(
        std::count_if(cards.begin(), cards.end(), [](const NewsSlot& s) { return s.state != NewsSlot::kHidden; }));
}

// Resets only state, distance and scene. The callers clear link, kind and keep themselves, because
// closePopup still needs them to find the row. The slot counts as hidden even when its entity is
// gone.
void EventLog::hideSlot(NewsSlot& slot, const Vec4& place, bool relative) {
    slot.state = NewsSlot::kHidden;
    slot.distance = 0.0f;
    slot.scene.clear();
    Entity* e = entityOf(slot.entity);
    if (!e) return;
    setPlace(*e, place, relative);
    showTree(*e, false);
    setTreeColliders(*e, false);
}

void EventLog::openCard(const CardRequest& request) {
    if (cards.empty()) return;
    if (cardsShown() == int(cards.size())) {
        // Every card in use: the oldest goes, its log row stays.
        cards.front().keep = true;
        if (Entity* oldest = entityOf(cards.front().entity)) closePopup(*oldest);
    }
    // With two cards shown, at indexes 0 and 1, the new one takes index 2 and stands above them.
    const std::size_t i = std::size_t(cardsShown());
    NewsSlot& slot = cards[i];
    Entity* card = entityOf(slot.entity);
    if (!card) return;
    slot.state = NewsSlot::kShown;
    slot.distance = 0.0f;
    slot.kind = request.kind;
    slot.scene = request.scene;
    slot.keep = false;
    setPlace(*card, cardPlaces[i], false);
    if (TextDetails* text = firstRecord(*card)) text->text = request.text;
    std::string action = "GoToSceneUI";
    for (Entity* child : panelChildren(*card))
        if (child->has<Button>()) {
            Button& b = child->get<Button>();
            if (b.buttontype_ == "GoToSceneUI" || b.buttontype_ == "BuyEventLog") {
                // Remembers which kind of button the card has, so that fillRow can give the row's
                // tick button the matching action. Without such a button it stays "GoToSceneUI".
                action = b.buttontype_;
                b.setAction(b.buttontype_, request.scene);
                b.init();
            }
        }
    showTree(*card, true);
    setTreeColliders(*card, true);
    // Must come after the slot is filled: fillRow copies kind and scene from it and stores the
    // links both ways.
    fillRow(slot, request.text, action);
}

void EventLog::fillRow(NewsSlot& card, const std::string& text, const std::string& action) {
    // With 8 rows all shown, removing row 0 leaves 7, and the new entry takes index 7. The card of
    // the removed row may still be up; it only loses its link.
    if (rows.empty()) return;
    // A full log lets its oldest entry go.
    if (entryCount() == int(rows.size())) removeRow(0);
    const std::size_t i = std::size_t(entryCount());
    NewsSlot& slot = rows[i];
    Entity* row = entityOf(slot.entity);
    if (!row) return;
    slot.state = NewsSlot::kShown;
    slot.distance = 0.0f;
    slot.kind = card.kind;
    slot.scene = card.scene;
    slot.link = card.entity;
    card.link = slot.entity;
    setPlace(*row, rowPlaces[i], true);
    if (TextDetails* t = firstRecord(*row)) t->text = oneLine(text);
    if (Button* x = buttonWithPicture(*row, "XButton")) {
        x->setAction("CloseLogUI", card.scene);
        x->init();
    }
    if (Button* tick = buttonWithPicture(*row, "TickButton")) {
        tick->setAction(action == "GoToSceneUI" ? "ChangeSceneUILog" : "BuyEventLog", card.scene);
        tick->init();
    }
    // A row is visible while the panel slides, but takes clicks only when the panel rests open.
    // For a row filled during a slide, stepPanel turns the colliders on at arrival.
    const bool open = panelState == 2 && panelVisible;
    showTree(*row, panelState != 2 || panelVisible);
    setTreeColliders(*row, open);
}

void EventLog::removeRow(std::size_t index) {
    if (index >= rows.size() || rows[index].state == NewsSlot::kHidden) return;
    // The card must forget the row, because the slot is reused: a stale link would make closing
    // that card remove a later incident's entry.
    for (NewsSlot& c : cards)
        if (c.link.id == rows[index].entity.id) c.link = EntityHandle();
    rows[index].link = EntityHandle();
    // The last place is right because the rotation on the next line moves this slot to the end.
    // Removing B from A B C D gives A C D B.
    hideSlot(rows[index], rowPlaces.back(), true);
    std::rotate(rows.begin() + std::ptrdiff_t(index), rows.begin() + std::ptrdiff_t(index) + 1, rows.end());
    // The rows after it move up one place each.
    for (std::size_t j = index; j < rows.size(); ++j) {
        if (rows[j].state == NewsSlot::kHidden) continue;
        Entity* e = entityOf(rows[j].entity);
        if (!e) continue;
        rows[j].state = NewsSlot::kSliding;
        // Measured from where the row is now, not from its old place, so a row caught in the
        // middle of a slide simply goes on to its new goal.
        rows[j].distance = std::fabs(placeOf(*e, true).y - rowPlaces[j].y);
    }
}

void EventLog::removeEntry(Entity& entity) {
    const int id = entity.info().handle.id;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].entity.id == id) return removeRow(i);
    // A card: the row it filled.
    for (const NewsSlot& c : cards)
        if (c.entity.id == id) {
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (alive(c.link) && rows[i].entity.id == c.link.id) return removeRow(i);
            return;
        }
}

void EventLog::closePopup(Entity& card) {
    const int id = card.info().handle.id;
    auto it = std::find_if(cards.begin(), cards.end(), [id](const NewsSlot& s) { return s.entity.id == id; });
    if (it == cards.end() || it->state == NewsSlot::kHidden) return;
    const std::size_t index = std::size_t(it - cards.begin());
    // A set `keep` spares the log row and is used up here. Otherwise the row goes too, which must
    // happen before the link below is cleared. removeEntry reorders only rows, so the iterator
    // into the cards stays valid.
    if (it->keep)
        it->keep = false;
    else
        removeEntry(card);
    it->kind = kStatus;
    it->link = EntityHandle();
    hideSlot(*it, cardPlaces.back(), false);
    // The closed slot goes behind all the others, which keeps the shown cards in front, as
    // cardsShown and openCard rely on.
    std::rotate(cards.begin() + std::ptrdiff_t(index), cards.begin() + std::ptrdiff_t(index) + 1, cards.end());
    // The cards above move down one slot each.
    for (std::size_t j = index; j < cards.size(); ++j) {
        if (cards[j].state == NewsSlot::kHidden) continue;
        Entity* e = entityOf(cards[j].entity);
        if (!e) continue;
        cards[j].state = NewsSlot::kSliding;
        cards[j].distance = std::fabs(placeOf(*e, false).y - cardPlaces[j].y);
    }
}

void EventLog::toggle() {
    // At rest panelDistance is 0, so adding one panelStep below sets exactly one full slide. Calls
    // during a slide are ignored and cannot pile up.
    if (!built || panelState != 2) return;
    panelState = panelVisible ? 1 : 0;
    panelDistance += panelStep;
    if (Entity* p = entityOf(panel)) {
        showTree(*p, true);
        // Set one by one after the panel's whole tree was shown, so that empty rows end up hidden.
        // Colliders stay off until the slide ends.
        for (NewsSlot& r : rows)
            if (Entity* e = entityOf(r.entity)) {
                showTree(*e, r.state != NewsSlot::kHidden);
                setTreeColliders(*e, false);
            }
    }
}

// ---------------------------------------------------------------- each frame

void EventLog::update(float dt) {
    if (!built) return;
    stepTicker(dt);
    // Cards move before closeEnded, so those it sets sliding take their first step in the next
    // frame.
    stepSlots(cards, cardPlaces, false, dt);
    closeEnded();
    stepSlots(rows, rowPlaces, true, dt);
    stepPanel(dt);
}

void EventLog::stepSlots(std::vector<NewsSlot>& slots, const std::vector<Vec4>& places, bool relative, float dt) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        NewsSlot& s = slots[i];
        if (s.state != NewsSlot::kSliding) continue;
        Entity* e = entityOf(s.entity);
        if (!e) continue;
        const float step = s.speed * dt;
        Vec4 at = placeOf(*e, relative);
        // The direction comes from the goal, so the same step serves cards moving down and rows
        // moving up. At speed 250 and dt 0.02 a step is 5 units: a distance of 12 goes to 7, 2 and
        // -3, and the slot then snaps to its place.
        const float dir = places[i].y < at.y ? -1.0f : 1.0f;
        at.y += dir * step;
        s.distance -= step;
        // A step may jump past the slot: at or past it, the card rests there.
        if (s.distance <= 0.0f) {
            at = places[i];
            s.distance = 0.0f;
            s.state = NewsSlot::kShown;
        }
        setPlace(*e, at, relative);
    }
}

void EventLog::closeEnded() {
    for (std::size_t i = 0; i < cards.size(); ++i) {
        NewsSlot& s = cards[i];
        // An idle card stands for no incident: there is no kind to ask after.
        if (s.state == NewsSlot::kHidden || s.kind == kStatus) continue;
        if (stillRuns(s.kind, s.scene)) continue;
        // Marked idle first, so that a slot whose entity is gone is not asked about again.
        s.kind = kStatus;
        // The card goes with its incident; its row stays in the day's log
        // until midnight.
        s.keep = true;
        if (Entity* e = entityOf(s.entity)) {
            closePopup(*e);
            // At index 0 the unsigned value wraps round and the loop's ++i brings it back to 0.
            // The closed slot is now hidden at the end, so the loop skips it and still terminates.
            --i;  // the cards above moved down into this slot
        }
    }
}

void EventLog::stepPanel(float dt) {
    Entity* p = entityOf(panel);
    if (!p || panelState == 2) return;
    const float step = kPanelSpeed * dt;
    Transform& t = p->get<Transform>();
    t.trans.y += panelState == 0 ? step : -step;
    panelDistance -= step;
    if (panelDistance > 0.0f) return;
    panelDistance = 0.0f;
    const bool slidIn = panelState == 0;
    panelState = 2;
    panelVisible = slidIn;
    const Vec4 rest = panelRest();
    // Set from the resting place instead of the summed steps, so overshoot does not build up over
    // many slides.
    t.trans.y = slidIn ? rest.y + panelStep : rest.y;
    if (!slidIn) showTree(*p, false);
    for (NewsSlot& r : rows)
        if (Entity* e = entityOf(r.entity)) setTreeColliders(*e, slidIn && r.state != NewsSlot::kHidden);
}

// ---------------------------------------------------------------- the ticker

TextDetails* EventLog::tickerRecord(int index) {
    Entity* t = entityOf(ticker);
    if (!t || !t->has<FontComponent>()) return nullptr;
    int i = 0;
    for (TextDetails& r : t->get<FontComponent>().records)
        if (i++ == index) return &r;
    return nullptr;
}

float EventLog::tickerHalf() const {
    Entity* t = entityOf(ticker);
    // Half the usable strip, and 0 without a ticker. Positions in tickerX count from the strip's
    // middle, so it runs from minus this value to plus this value.
    return t ? t->get<Transform>().sca.x - kTickerMargin : 0.0f;
}

float EventLog::tickerStart() const { return tickerHalf(); }

bool EventLog::takeFromQueue() {
    // Incidents dealt with since: their relieved remark comes next.
    for (auto it = running.begin(); it != running.end();) {
        if (stillRuns(it->kind, it->scene)) {
            ++it;
            continue;
        }
        // Appended at the back, so notices already waiting are shown first.
        queue.push_back({it->kind, 3, {}, it->scene, it->stationName});
        it = running.erase(it);
    }
    for (TickerEntry& e : queue)
        if (e.kind != kStatus && e.stage == 2 && !stillRuns(e.kind, e.scene)) e.stage = 3;
    if (queue.empty()) return false;
    // A copy, because the entry is removed from the queue on the next line.
    const TickerEntry e = queue.front();
    queue.pop_front();
    // An incident is watched from its alarmed remark on, once per kind and scene, so that its end
    // queues a single relieved remark.
    if (e.kind != kStatus && e.stage == 2) {
        const bool known = std::any_of(running.begin(), running.end(),
                                       [&](const RunningNotice& r) { return r.kind == e.kind && r.scene == e.scene; });
        if (!known) running.push_back({e.kind, e.scene, e.stationName});
    }
    tickerText = tickerLine(e);
    tickerColour = tickerColourOf(e);
    // The two texts take turns: the one not shown last is free for the new notice. Only its colour
    // goes to the record here; layoutTicker writes the text.
    const int waiting = 1 - scrollingRecord;
    tickerTexts[waiting] = tickerText;
    tickerX[waiting] = tickerStart();
    if (TextDetails* r = tickerRecord(waiting)) r->colour = tickerColour;
    return true;
}

void EventLog::stepTicker(float dt) {
    const float strip = 2.0f * tickerHalf();
    auto widthOf = [this](int record) {
        TextDetails* r = tickerRecord(record);
        if (!r) return 0.0f;
        // The record itself holds just the characters inside the strip, so a copy with the whole
        // notice is measured, at the record's font and scale.
        TextDetails measured = *r;
        measured.text = tickerTexts[record];
        return eventlog::textWidth(measured);
    };
    if (!scrolling) tickerWaitLeft -= 200.0f * dt;
    if (tickerWaitLeft <= 0.0f) {
        if (!scrolling && takeFromQueue()) {
            const float width = widthOf(1 - scrollingRecord);
            // The notice comes in from the right end while the one before
            // leaves at the left. One that fits rests whole at the left end;
            // one longer than the strip runs through and leaves it as well,
            // for a rest would show only a piece of it.
            tickerDistance = width <= strip ? strip : strip + width + kTickerGap;
            scrolling = true;
        }
        // Also reset when the queue was empty, so an idle ticker looks again every half second.
        // The count stands still during a scroll, so the pause begins when the scroll ends.
        tickerWaitLeft = kTickerWait;
    }
    if (scrolling) {
        const float step = tickerSpeed * dt;
        tickerX[0] -= step;
        tickerX[1] -= step;
        tickerDistance -= step;
        if (tickerDistance <= 0.0f) {
            scrolling = false;
            tickerDistance = 0.0f;
            // The notice that has just left waits at the start for the next one.
            tickerTexts[scrollingRecord].clear();
            tickerX[scrollingRecord] = tickerStart();
            // The notice that came in is now the one shown last, and the cleared text is the one
            // takeFromQueue fills next.
            scrollingRecord = 1 - scrollingRecord;
            // The last frame's step went past the rest: the notice that fits
            // stands exactly at the left end, its first letter inside.
            if (widthOf(scrollingRecord) <= strip) tickerX[scrollingRecord] = -tickerHalf();
        }
    }
    layoutTicker();
}

void EventLog::layoutTicker() {
    // Only the characters inside the strip are drawn, so a notice seems to
    // slide in under its right end and out under its left.
    const float half = tickerHalf();
    for (int i = 0; i < 2; ++i) {
        TextDetails* r = tickerRecord(i);
        if (!r) continue;
        const Font* font = fontOf(*r);
        const std::string& full = tickerTexts[i];
        // `first` becomes the position of the first drawn character, which moves the shortened
        // text to where that character belongs in the whole notice.
        float x = tickerX[i], first = tickerX[i];
        std::string shown;
        bool started = false;
        for (char c : full) {
            const float w = advanceOf(font, c, r->scale);
            // A character counts only when it lies wholly inside. With a half strip of 10, a start
            // at -12 and characters 1.5 wide, those at -12 and -10.5 are left out and the text
            // begins at -9.
            if (x >= -half && x + w <= half) {
                if (!started) first = x;
                started = true;
                shown.push_back(c);
            }
            x += w;
        }
        r->text = shown;
        r->offset.x = started ? first : tickerX[i];
    }
}
