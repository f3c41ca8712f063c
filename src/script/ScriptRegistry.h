#pragma once
// Script name -> factory. Each part of the game enters the scripts it
// builds from its wiring file; a file that names a script nobody entered
// gets a console line instead of a script.

#include <string>

#include "core/NameTable.h"

class ScriptBase;
class ScriptComponent;

// Makes the script on `component` and returns the one the component now
// holds under the factory's name: when that name was already there, the new
// script is destroyed again and the old one is returned untouched.
using ScriptFactory = ScriptBase& (*)(ScriptComponent& component);

class ScriptRegistry {
public:
    static ScriptRegistry& instance();

    // The factory of `name` (exact), or null when none is entered.
    ScriptFactory find(const std::string& name) const {
        const ScriptFactory* entry = table_.find(name);
        return entry ? *entry : nullptr;
    }
    // A name entered twice is reported and keeps its first factory.
    void enter(const std::string& name, ScriptFactory factory) { table_.enter(name, factory); }

private:
    ScriptRegistry() = default;
    NameTable<ScriptFactory> table_{"Script"};
};

// The factory of every script class T.
template <class T>
ScriptBase& makeScript(ScriptComponent& component);
