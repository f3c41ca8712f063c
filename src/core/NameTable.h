#pragma once
// A table of named entries (components, scripts, button actions, level
// hooks, ...). The layer that looks names up owns the table; the layers
// above it enter their rows at start-up, so a lower layer never lists its
// clients. A name entered twice keeps its first entry and is reported with
// the table's kind and the name.

#include <map>
#include <string>

#include "core/Console.h"

template <class Value>
class NameTable {
public:
    // `kind` names the table in reports: "Component", "Script", ...
    explicit NameTable(std::string kind) : kind_(std::move(kind)) {}

    // False (and a console line) when `name` is already there.
    bool enter(const std::string& name, Value value) {
        if (entries_.emplace(name, std::move(value)).second) return true;
        console::line(kind_, " \"", name, "\" registered twice");
        return false;
    }
    // The entry of `name`, compared exactly, or null.
    const Value* find(const std::string& name) const {
        auto it = entries_.find(name);
        return it == entries_.end() ? nullptr : &it->second;
    }
    Value* find(const std::string& name) {
        auto it = entries_.find(name);
        return it == entries_.end() ? nullptr : &it->second;
    }
    bool contains(const std::string& name) const { return entries_.count(name) != 0; }
    std::size_t size() const { return entries_.size(); }
    const std::map<std::string, Value>& entries() const { return entries_; }
    // Takes a row out again (test fixtures that enter rows of their own).
    void erase(const std::string& name) { entries_.erase(name); }

private:
    std::string kind_;
    std::map<std::string, Value> entries_;
};
