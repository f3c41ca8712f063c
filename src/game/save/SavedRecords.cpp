/*
 * Reads the fields of one JSON object with their type and range checked, and gathers the first
 * problem in a text owned by the caller. A getter that fails notes the problem and still returns a
 * usable value, so callers can read several fields in a row and ask ok() once before they rely on
 * them.
 */
#include "game/save/SavedRecords.h"

#include <iomanip>
#include <sstream>

namespace savegame {

Reader::Reader(const Json::Value& object, std::string where, std::string& problem)
    : object_(object), where_(std::move(where)), problem_(problem) {
    if (!object.isObject()) fail("", "is not an object");
}

int Reader::integer(const char* key, int low, int high) {
    const Json::Value& v = json::member(object_, key);
    if (!json::isExactInt32(v) || v.asInt() < low || v.asInt() > high) {
        fail(key, "is not a whole number from " + std::to_string(low) + " to " + std::to_string(high));
        return low;
    }
    return v.asInt();
}

double Reader::number(const char* key) {
    const Json::Value& v = json::member(object_, key);
    if (!v.isNumeric() || v.isBool()) return fail(key, "is not a number"), 0.0;
    return v.asDouble();
}

double Reader::numberBetween(const char* key, double low, double high) {
    const double v = number(key);
    // Both bounds are excluded. The negated form also refuses a NaN, for which every comparison is
    // false.
    if (ok() && !(v > low && v < high)) {
        std::ostringstream range;
        range << "is not a number between " << std::fixed << std::setprecision(0) << low << " and " << high;
        return fail(key, range.str()), 0.0;
    }
    return v;
}

bool Reader::boolean(const char* key) {
    const Json::Value& v = json::member(object_, key);
    if (!v.isBool()) return fail(key, "is not true or false"), false;
    return v.asBool();
}

std::string Reader::text(const char* key) {
    const Json::Value& v = json::member(object_, key);
    if (!v.isString()) return fail(key, "is not a text"), std::string();
    return v.asString();
}

const Json::Value& Reader::array(const char* key) {
    const Json::Value& v = json::member(object_, key);
    if (!v.isArray()) fail(key, "is not a list");
    // An empty list is safe to loop over, while object below returns even a wrong value as it is.
    return v.isArray() ? v : empty_;
}

const Json::Value& Reader::object(const char* key) {
    const Json::Value& v = json::member(object_, key);
    if (!v.isObject()) fail(key, "is not an object");
    return v;
}

bool Reader::has(const char* key) const { return !json::member(object_, key).isNull(); }

void Reader::fail(const std::string& key, const std::string& what) {
    // The first problem stays; later ones are often its consequences. Place "stations[2]" and key
    // "scene" give "stations[2].scene ...".
    if (!problem_.empty()) return;
    problem_ = where_ + (key.empty() ? "" : (where_.empty() ? "" : ".") + key) + " " + what;
}

}  // namespace savegame
