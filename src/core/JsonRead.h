#pragma once
// The one lenient JSON reader of the game. Every file the game reads is
// edited by hand, so a member is used only when its JSON type fits the field;
// otherwise the field keeps the value it had. Nothing here throws.

#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/Files.h"
#include "core/Vec4.h"

namespace json {

// Loud prints why a file was not read or did not parse; ParseOnly prints
// only the parser's report, for a caller that says in its own one line why
// the file was not read (with notReadReason) and what it does instead.
enum class ParseReport { Silent, Loud, ParseOnly };

// The largest file the game reads as JSON. Its own files are a few
// kilobytes; the parsed tree takes some fifty times a file's size, so
// anything larger is refused unread rather than let it exhaust memory.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t(4) << 20;

// Reads and parses a file (through files::readWhole: regular files only, of
// at most kMaxFileBytes). A file that is not there gives false silently; one
// that cannot be read gives false and, when loud, one line naming the file
// and why; one that does not parse gives false and, when loud, prints "Failed
// to parse configuration", then the file's path and the parser's messages
// (line, column and what is wrong there). `error`, when given, says why the
// file was not read (empty when it was read and did not parse).
bool parseFile(const std::string& path, Json::Value& out, ParseReport report = ParseReport::Loud,
               files::ReadError* error = nullptr);
// Why parseFile gave no document, for a caller's line: "not found", the
// read's reason ("a folder, not a file"), or "not valid JSON".
std::string notReadReason(const files::ReadError& why);

// The same for text already in memory; `source`, when given, names it in the report.
bool parseText(const std::string& text, Json::Value& out, ParseReport report = ParseReport::Loud,
               const std::string& source = "");

// The member `key` of `object`, or null when `object` is no object or lacks it.
const Json::Value& member(const Json::Value& object, const char* key);

bool readBool(const Json::Value& object, const char* key, bool& field);
bool readString(const Json::Value& object, const char* key, std::string& field);
// Any number exactly representable as a 32-bit signed integer (800.0 yes, 800.5 no).
bool readInt32(const Json::Value& object, const char* key, int32_t& field);
// Any number exactly representable as a 32-bit unsigned integer.
bool readUint32(const Json::Value& object, const char* key, uint32_t& field);
// Any number, integer or real.
bool readFloat(const Json::Value& object, const char* key, float& field);
bool readDouble(const Json::Value& object, const char* key, double& field);

bool isExactInt32(const Json::Value& v);
bool isExactUint32(const Json::Value& v);

// Vectors are objects with "x", "y", "z", "w" and colours objects with "r",
// "g", "b", "a"; each member is taken on its own, only when it is a number,
// so {"x": 5} moves x and leaves the other three. False when the member is
// no object.
bool readVec4(const Json::Value& object, const char* key, Vec4& field);
bool readColour(const Json::Value& object, const char* key, Colour& field);

// A list of texts is an object whose members "0", "1", ... hold the texts in
// order. An object replaces the whole list: of its members "0" to "n-1" (n
// its member count) the strings are taken in order and the rest skipped.
// False, and the list kept, when the member is no object.
bool readTextList(const Json::Value& object, const char* key, std::vector<std::string>& field);

// Element i of `array`, or null when it is no array or too short.
const Json::Value& element(const Json::Value& array, Json::ArrayIndex i);
// The member `key` when it is a string, else `fallback`.
std::string stringOr(const Json::Value& object, const char* key, const std::string& fallback);

// The writing side, for the files the game rewrites: a float is written with
// the fewest digits that read back to the same float (0.3, not
// 0.30000001192092896), so a file that is saved unchanged stays unchanged.
Json::Value floatValue(float f);
Json::Value vec4Value(const Vec4& v);
Json::Value colourValue(const Colour& c);
Json::Value textListValue(const std::vector<std::string>& list);

// Writes a document the way every file the game rewrites looks.
std::string write(const Json::Value& document);

}  // namespace json
