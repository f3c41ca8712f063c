#pragma once
// What the parts of the game add to the automation's reports: sections of
// the --stats summary and parts of the --hash-every state digest. The
// assembly writes the engine's own figures and then every entry here, so a
// part of the game joins the reports without the assembly naming it.

#include <json/json.h>

#include <functional>
#include <string>

#include "core/NameTable.h"

// Fills its own members of the summary object at exit.
using StatsSection = std::function<void(Json::Value& stats)>;
NameTable<StatsSection>& statsSections();

// The text of a part of the game's state, folded into the digest after the
// levels, in name order. Equal states must give equal texts on any machine.
using DigestPart = std::function<std::string()>;
NameTable<DigestPart>& digestParts();
