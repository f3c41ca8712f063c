#pragma once
// The one lenient JSON reader of the game. Every file the game reads is
// edited by hand, so a member is used only when its JSON type fits the field;
// otherwise the field keeps the value it had. Nothing here throws.

#include <json/json.h>

#include <cstdint>
#include <string>

namespace json {

enum class ParseReport { Silent, Loud };

// Reads and parses a file. A file that does not open gives false silently; one
// that does not parse gives false and, when loud, prints "Failed to parse
// configuration" and the parser's messages.
bool parseFile(const std::string& path, Json::Value& out, ParseReport report = ParseReport::Loud);
// The same for text already in memory.
bool parseText(const std::string& text, Json::Value& out, ParseReport report = ParseReport::Loud);

// The member `key` of `object`, or null when `object` is no object or lacks it.
const Json::Value& member(const Json::Value& object, const char* key);

bool readBool(const Json::Value& object, const char* key, bool& field);
bool readString(const Json::Value& object, const char* key, std::string& field);
// Any number exactly representable as a 32-bit signed integer (800.0 yes, 800.5 no).
bool readInt32(const Json::Value& object, const char* key, int32_t& field);
// Any number, integer or real.
bool readFloat(const Json::Value& object, const char* key, float& field);
bool readDouble(const Json::Value& object, const char* key, double& field);

bool isExactInt32(const Json::Value& v);

// Writes a document the way every file the game rewrites looks.
std::string write(const Json::Value& document);

}  // namespace json
