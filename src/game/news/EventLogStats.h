#pragma once
// The day's news in the run's reports: what waits for the ticker, what it
// shows, the incidents it reads as running, the cards and log rows shown and
// the panel's slide; the same, as text, in the state digest.

#include <json/json.h>

#include <string>

class EventLog;

void writeEventLogStats(const EventLog& log, Json::Value& stats);
std::string eventLogDigest(const EventLog& log);
