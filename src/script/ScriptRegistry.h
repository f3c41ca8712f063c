#pragma once
// Script name -> factory. The table of names is fixed in ScriptRegistry.cpp;
// a name whose class is not built has no factory, and a file that names it
// gets a console line instead of a script.

#include <map>
#include <string>

class ScriptBase;
class ScriptComponent;

// Makes the script on `component` and returns the one the component now
// holds under the factory's name: when that name was already there, the new
// script is destroyed again and the old one is returned untouched.
using ScriptFactory = ScriptBase& (*)(ScriptComponent& component);

class ScriptRegistry {
public:
    static ScriptRegistry& instance();

    // The factory of `name` (exact), or null when none is registered.
    ScriptFactory find(const std::string& name) const;
    // Whether `name` is one of the game's script names, built or not.
    bool knows(const std::string& name) const { return factories_.count(name) != 0; }
    // Adds a name the game's table lacks (test fixtures); a name already
    // present is reported and left as it was.
    void enter(const std::string& name, ScriptFactory factory);

private:
    ScriptRegistry();
    std::map<std::string, ScriptFactory> factories_;
};

// The factory of every script class T.
template <class T>
ScriptBase& makeScript(ScriptComponent& component);
