/*
 * Each incident becomes three ticker entries, stages 0 to 2 in that order, and one card request; a
 * status line gets no card.
 */
#include "game/eventlog/EventLog.h"

#include "game/eventlog/NoticeTexts.h"

void EventLog::post(int kind, const std::string& cardText, const std::string& scene, const std::string& stationName) {
    for (int stage = 0; stage < 3; ++stage) queue.push_back({kind, stage, {}, scene, stationName});
    cardRequests.push_back({kind, cardText, scene});
}

void EventLog::postStatus(const std::string& text) { queue.push_back({notices::kStatus, 0, text, {}, {}}); }
