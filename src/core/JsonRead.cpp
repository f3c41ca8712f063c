/*
 * Turns hand-edited JSON files into documents, copies their members into plain fields, and builds
 * and writes such documents again. parseFile asks mods::resolve which file to open, reads it whole
 * and hands the text to parseText, which does the parsing and the report. The read functions look
 * a member up through member and assign the field only when the type fits, so a default set
 * beforehand survives a bad or absent member. On the way out, floatValue and write work as a pair:
 * the value chosen by the one prints short only at the precision set by the other.
 */
#include "core/JsonRead.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "core/Console.h"
#include "core/Files.h"
#include "core/Mods.h"

namespace json {

bool parseText(const std::string& text, Json::Value& out, ParseReport report, const std::string& source) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // Deep nesting is refused rather than recursed into without bound.
    builder["stackLimit"] = 256;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    bool ok = false;
    // JsonCpp throws when the nesting passes stackLimit instead of returning false; the catch
    // makes that one more ordinary parse failure with its own message.
    try {
        ok = reader->parse(text.data(), text.data() + text.size(), &out, &errors);
    } catch (const std::exception& e) {
        errors = e.what();
        ok = false;
    }
    if (!ok) {
        // The parser may have filled part of the tree before it stopped, so a failed parse leaves
        // `out` null rather than half a document.
        out = Json::Value();
        if (report != ParseReport::Silent) {
            // The parser's own lines follow, each ending in a line feed.
            while (!errors.empty() && errors.back() == '\n') errors.pop_back();
            console::line("Failed to parse configuration");
            if (!source.empty() || !errors.empty()) console::line(source.empty() ? "" : source + ":\n", errors);
        }
    }
    return ok;
}

bool parseFile(const std::string& named, Json::Value& out, ParseReport report, files::ReadError* error) {
    // A mod's file stands in for the game's, and its messages name it.
    const std::string path = mods::resolve(named);
    std::string text;
    files::ReadError why;
    if (!files::readWhole(path, text, &why, kMaxFileBytes)) {
        out = Json::Value();
        if (report == ParseReport::Loud && !why.missing) console::line(path, ": ", why.reason, "; not read");
        if (error) *error = why;
        return false;
    }
    // Cleared before parsing, so a parse failure leaves neither `missing` nor a reason;
    // notReadReason turns exactly that state into "not valid JSON".
    if (error) *error = {};
    return parseText(text, out, report, path);
}

std::string notReadReason(const files::ReadError& why) {
    if (why.missing) return "not found";
    return why.reason.empty() ? "not valid JSON" : why.reason;
}

// Gives a reference, not a copy: either into `object`, good while that is unchanged, or to one
// shared null. The type is tested first because JsonCpp's find raises an error on a value such as
// a list.
const Json::Value& member(const Json::Value& object, const char* key) {
    static const Json::Value none;
    if (!object.isObject()) return none;
    const Json::Value* v = object.find(key, key + std::char_traits<char>::length(key));
    return v ? *v : none;
}

bool isExactInt32(const Json::Value& v) {
    if (v.isInt()) return true;  // integers in range, and integral reals in range
    if (!v.isDouble()) return false;
    double d = v.asDouble();
    // 800.5 fails against its floor of 800, and 2147483648.0 fails the range, so the cast in
    // readInt32 never meets a value it would have to cut.
    return std::isfinite(d) && d == std::floor(d) && d >= -2147483648.0 && d <= 2147483647.0;
}

bool isExactUint32(const Json::Value& v) {
    if (v.isUInt()) return true;
    if (!v.isDouble()) return false;
    double d = v.asDouble();
    return std::isfinite(d) && d == std::floor(d) && d >= 0.0 && d <= 4294967295.0;
}

bool readBool(const Json::Value& object, const char* key, bool& field) {
    const Json::Value& v = member(object, key);
    if (!v.isBool()) return false;
    field = v.asBool();
    return true;
}

bool readString(const Json::Value& object, const char* key, std::string& field) {
    const Json::Value& v = member(object, key);
    if (!v.isString()) return false;
    field = v.asString();
    return true;
}

bool readInt32(const Json::Value& object, const char* key, int32_t& field) {
    const Json::Value& v = member(object, key);
    if (v.isBool() || !isExactInt32(v)) return false;
    // A double holds every 32-bit integer exactly, so this one conversion serves both 800 and
    // 800.0.
    field = int32_t(v.asDouble());
    return true;
}

bool readUint32(const Json::Value& object, const char* key, uint32_t& field) {
    const Json::Value& v = member(object, key);
    if (v.isBool() || !isExactUint32(v)) return false;
    field = uint32_t(v.asDouble());
    return true;
}

bool readFloat(const Json::Value& object, const char* key, float& field) {
    const Json::Value& v = member(object, key);
    if (v.isBool() || !v.isNumeric()) return false;
    field = float(v.asDouble());
    return true;
}

bool readDouble(const Json::Value& object, const char* key, double& field) {
    const Json::Value& v = member(object, key);
    if (v.isBool() || !v.isNumeric()) return false;
    field = v.asDouble();
    return true;
}

// The results of the four reads are dropped, so an empty object returns true and changes nothing.
bool readVec4(const Json::Value& object, const char* key, Vec4& field) {
    const Json::Value& v = member(object, key);
    if (!v.isObject()) return false;
    readFloat(v, "x", field.x);
    readFloat(v, "y", field.y);
    readFloat(v, "z", field.z);
    readFloat(v, "w", field.w);
    return true;
}

bool readColour(const Json::Value& object, const char* key, Colour& field) {
    const Json::Value& v = member(object, key);
    if (!v.isObject()) return false;
    readFloat(v, "r", field.r);
    readFloat(v, "g", field.g);
    readFloat(v, "b", field.b);
    readFloat(v, "a", field.a);
    return true;
}

bool readTextList(const Json::Value& object, const char* key, std::vector<std::string>& field) {
    const Json::Value& list = member(object, key);
    if (!list.isObject()) return false;
    field.clear();
    // The count bounds the names looked up: {"0": "a", "2": "c"} has two members, so "0" and "1"
    // are tried and the list becomes just "a". An empty object empties the list.
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value& text = member(list, std::to_string(i).c_str());
        if (text.isString()) field.push_back(text.asString());
    }
    return true;
}

const Json::Value& element(const Json::Value& array, Json::ArrayIndex i) {
    static const Json::Value none;
    if (!array.isArray() || i >= array.size()) return none;
    return array[i];
}

std::string stringOr(const Json::Value& object, const char* key, const std::string& fallback) {
    const Json::Value& v = member(object, key);
    return v.isString() ? v.asString() : fallback;
}

// JSON has no form for infinity or NaN, so these are written as 0.
Json::Value floatValue(float f) {
    if (!std::isfinite(f)) return Json::Value(0.0);
    // The shortest text of the float, read back as a double: the writer's 15
    // significant digits then print exactly that text.
    char text[32];
    // 0.3f widened directly would be 0.30000001192092896; to_chars gives "0.3", and strtod makes
    // the double nearest to that. One byte of the buffer is held back for the terminator strtod
    // needs.
    auto result = std::to_chars(text, text + sizeof text - 1, f);
    *result.ptr = '\0';
    return Json::Value(std::strtod(text, nullptr));
}

Json::Value vec4Value(const Vec4& v) {
    Json::Value o(Json::objectValue);
    o["x"] = floatValue(v.x);
    o["y"] = floatValue(v.y);
    o["z"] = floatValue(v.z);
    o["w"] = floatValue(v.w);
    return o;
}

Json::Value colourValue(const Colour& c) {
    Json::Value o(Json::objectValue);
    o["r"] = floatValue(c.r);
    o["g"] = floatValue(c.g);
    o["b"] = floatValue(c.b);
    o["a"] = floatValue(c.a);
    return o;
}

// The counterpart of readTextList. JsonCpp keeps members in text order, so "10" is written before
// "2"; the list still reads back right because the reader asks for each number by name.
Json::Value textListValue(const std::vector<std::string>& list) {
    Json::Value o(Json::objectValue);
    for (std::size_t i = 0; i < list.size(); ++i) o[std::to_string(i)] = list[i];
    return o;
}

std::string write(const Json::Value& document) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "    ";
    // At 17 digits the double 0.3 would print as 0.29999999999999999. A float's shortest text
    // needs at most 9 digits, so 15 are enough for it.
    builder["precision"] = 15;
    // Text goes out byte for byte: escaping would turn bytes that are no
    // UTF-8 into U+FFFD, and a name saved that way would no longer match
    // the name it was read as.
    builder["emitUTF8"] = true;
    return Json::writeString(builder, document);
}

}  // namespace json
