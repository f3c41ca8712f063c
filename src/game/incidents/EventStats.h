#pragma once
// The incidents in the run's reports: per station scene the kinds running,
// the repairs with their timers, the fires, the visit and the bought events
// standing; the festival state and the bought-event flags of the day.

#include <json/json.h>

#include <string>

void writeEventStats(Json::Value& stats);
// The same state as one line for the run's digest.
std::string eventDigest();
