#pragma once
// What the parts of the game add to the automation's reports: sections of
// the --stats summary and parts of the --hash-every state digest. The
// assembly writes the engine's own figures and then every entry here, so a
// part of the game joins the reports without the assembly naming it.

#include <json/json.h>

#include <functional>
#include <string>

#include "core/FieldList.h"
#include "core/NameTable.h"

// Fills its own members of the summary object at exit.
using StatsSection = std::function<void(Json::Value& stats)>;
NameTable<StatsSection>& statsSections();

// The text of a part of the game's state, folded into the digest after the
// levels, in name order. Equal states must give equal texts on any machine.
using DigestPart = std::function<std::string()>;
NameTable<DigestPart>& digestParts();

// The views of a record's one field list (core/FieldList.h): a field is in
// the save, in the --stats summary and in the state digest by these bits,
// so that the three write the same member under the same key.
inline constexpr unsigned kInSave = kFirstView;
inline constexpr unsigned kInStats = kFirstView << 1;
inline constexpr unsigned kInDigest = kFirstView << 2;
inline constexpr unsigned kInReports = kInStats | kInDigest;
inline constexpr unsigned kEverywhere = kInSave | kInReports;

// How the save uses a field: checked and written (kSaved), absent in saves
// written before the field was kept (kSavedOptional: then its member keeps
// its value), or written for whoever reads the file but never read back
// (kSavedWriteOnly). A field without kInSave is the reports' alone.
inline constexpr unsigned kSaved = kRead | kInSave;
inline constexpr unsigned kSavedOptional = kSaved | kOptional;
inline constexpr unsigned kSavedWriteOnly = kInSave;
// The most a saved count may be: a fare, a capacity, a lease's days.
inline constexpr int kMaxCount = 1 << 20;

// `object` as one line of text, numbers to nine significant digits.
std::string digestLine(const Json::Value& object);

// The record's digest fields as one line of text.
template <class T, class Fields>
std::string digestText(const T& record, const Fields& fields) {
    Json::Value object(Json::objectValue);
    writeFieldsIn(record, object, fields, kInDigest);
    return digestLine(object);
}
template <class T>
std::string digestText(const T& record) {
    return digestText(record, T::kFields);
}
