#pragma once
// The day's news, one record in the game controller: the notices waiting
// for the ticker along the foot of the view, the cards of the incidents that
// run, and the log panel of the day's notices. The stations post to it; the
// controller's update moves it.

#include <deque>
#include <string>

struct TickerEntry {
    int kind = 11;            // 0 .. 10: an incident or bought event; 11: a status line
    int stage = 0;            // 0 heading, 1 first remark, 2 alarmed remark, 3 relieved remark
    std::string text;         // a status line's own text
    std::string scene;        // the station scene it happens in
    std::string stationName;  // shown after the heading
};

// A card asked for by a notice and not yet opened.
struct CardRequest {
    int kind = 11;
    std::string text;   // title and station name (or the grant's amount)
    std::string scene;  // where its "go there" button leads
};

class EventLog {
public:
    // An incident or bought event of `kind` at a station: its heading and
    // two remarks queue for the ticker, and a card opens for it.
    void post(int kind, const std::string& cardText, const std::string& scene, const std::string& stationName);
    // A status line of the day (peak hour, the station's rating).
    void postStatus(const std::string& text);

    std::deque<TickerEntry> queue;
    std::deque<CardRequest> cardRequests;
};
