#pragma once
// The stations in the run's reports: per station scene its record's
// figures, its stations' counters and how many passengers are in each
// state; the same figures, as text, in the state digest.

#include <json/json.h>

#include <string>

void writeStationStats(Json::Value& stats);
std::string stationDigest();
