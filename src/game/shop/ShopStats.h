#pragma once
// The shops in the run's reports: per station scene each shop standing
// (type, size, plot, users, capacity, closed, leased, combos), and the
// lease manager's table; the same figures, as text, in the state digest.

#include <json/json.h>

#include <string>

void writeShopStats(Json::Value& stats);
// "buildButtons": every build button of the level on view, whether it can
// be used, why not, and its pop-up's lines as the player would read them.
void writeBuildButtonStats(Json::Value& stats);
std::string shopDigest();
