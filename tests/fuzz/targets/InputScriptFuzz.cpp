// The scripted-input reader of --input.
#include <string>
#include <vector>

#include "app/Automation.h"
#include "fuzz/FuzzTarget.h"

FUZZ_TARGET(InputScript) {
    std::vector<ScriptedEvent> events;
    std::string error;
    bool ok = parseInputScript(std::string(reinterpret_cast<const char*>(data), size), events, error);
    // Events come out in frame order, a refusal adds none and always says why.
    if (!ok && (!events.empty() || error.empty())) __builtin_trap();
    for (std::size_t i = 1; i < events.size(); ++i)
        if (events[i].frame < events[i - 1].frame) __builtin_trap();
    return 0;
}
