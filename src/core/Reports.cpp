#include "core/Reports.h"

NameTable<StatsSection>& statsSections() {
    static NameTable<StatsSection> table("Stats section");
    return table;
}

NameTable<DigestPart>& digestParts() {
    static NameTable<DigestPart> table("Digest part");
    return table;
}

std::string digestLine(const Json::Value& object) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    // Nine digits tell every float apart, and keep a timer read back from a
    // save (the time since it started, added to a new clock) the same text.
    builder["precision"] = 9;
    builder["emitUTF8"] = true;
    return Json::writeString(builder, object);
}
