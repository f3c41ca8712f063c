/*
 * Turns the state of an EventLog into two forms without changing it: a JSON tree for reports and
 * one line of text for comparing states. The JSON names states in words and leaves out hidden
 * slots, while the text keeps raw state values and covers hidden slots too.
 */
#include "game/news/EventLogStats.h"

#include <sstream>

#include "ecs/Entity.h"
#include "game/news/EventLog.h"
#include "graphics/FontComponent.h"

namespace {
Json::Value slotsOf(const std::vector<NewsSlot>& slots) {
    Json::Value out(Json::arrayValue);
    for (const NewsSlot& s : slots) {
        // Skipping hidden slots means an index in the result is not the slot's index: with slots
        // hidden, shown, shown, element 0 is slot 1.
        if (s.state == NewsSlot::kHidden) continue;
        Json::Value j;
        j["kind"] = s.kind;
        j["scene"] = s.scene;
        j["sliding"] = s.state == NewsSlot::kSliding;
        // The entity pointer is taken only if the handle is still alive; otherwise the slot is
        // reported without "text".
        Entity* e = alive(s.entity) ? s.entity.entity : nullptr;
        if (e && e->has<FontComponent>() && !e->get<FontComponent>().records.empty())
            j["text"] = e->get<FontComponent>().records.front().text;
        out.append(j);
    }
    return out;
}
}  // namespace

void writeEventLogStats(const EventLog& log, Json::Value& stats) {
    Json::Value l;
    l["built"] = log.built;
    Json::Value queue(Json::arrayValue);
    for (const TickerEntry& e : log.queue) {
        Json::Value j;
        j["kind"] = e.kind;
        j["stage"] = e.stage;
        j["text"] = EventLog::tickerLine(e);
        queue.append(j);
    }
    l["queue"] = queue;
    Json::Value running(Json::arrayValue);
    for (const RunningNotice& r : log.running) {
        Json::Value j;
        j["kind"] = r.kind;
        j["scene"] = r.scene;
        running.append(j);
    }
    l["running"] = running;
    Json::Value ticker;
    ticker["scrolling"] = log.scrolling;
    ticker["text"] = log.tickerText;
    Json::Value colour(Json::arrayValue);
    // Readers get the channels by position: red, green, blue, alpha.
    for (float c : {log.tickerColour.r, log.tickerColour.g, log.tickerColour.b, log.tickerColour.a})
        colour.append(double(c));
    ticker["colour"] = colour;
    l["ticker"] = ticker;
    l["cards"] = slotsOf(log.cards);
    l["rows"] = slotsOf(log.rows);
    l["entries"] = log.entryCount();
    Json::Value panel;
    // Any value other than 0 and 1 reads as "at rest".
    panel["state"] = log.panelState == 0 ? "sliding in" : log.panelState == 1 ? "sliding out" : "at rest";
    panel["visible"] = log.panelVisible;
    l["panel"] = panel;
    stats["eventLog"] = l;
}

// The queue and the running notices enter by count only, not by content.
std::string eventLogDigest(const EventLog& log) {
    std::ostringstream out;
    // Nine significant digits keep different floats different in the text; the stream's default of
    // six could merge close distances.
    out.precision(9);
    out << log.built << ' ' << log.queue.size() << ' ' << log.running.size() << ' ' << log.scrolling << ' '
        << log.tickerDistance << ' ' << log.tickerWaitLeft << ' ' << log.tickerText << '|' << log.panelState << ' '
        << log.panelVisible << ' ' << log.panelDistance;
    for (const NewsSlot& s : log.cards) out << ' ' << s.state << ':' << s.kind << ':' << s.distance;
    for (const NewsSlot& s : log.rows) out << ' ' << s.state << ':' << s.kind << ':' << s.distance;
    return out.str();
}
