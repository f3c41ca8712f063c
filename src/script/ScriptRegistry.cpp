/*
 * Keeps the one script registry, built at the first call.
 */
#include "script/ScriptRegistry.h"

ScriptRegistry& ScriptRegistry::instance() {
    static ScriptRegistry registry;
    return registry;
}
