#pragma once
// The shops in the run's reports: per station scene each shop standing (the
// reports' fields of game/shop/ShopState.h), and the lease manager's table;
// the digest's fields of the same, as text, in the state digest.

#include <json/json.h>

#include <string>

void writeShopStats(Json::Value& stats);
// "buildButtons": every build button of the level on view, whether it can
// be used, why not, and its pop-up's lines as the player would read them.
void writeBuildButtonStats(Json::Value& stats);
std::string shopDigest();
