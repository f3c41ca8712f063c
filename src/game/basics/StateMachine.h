#pragma once
// The small finite-state machine that drives every passenger. A machine
// kind is a table of numbered states, each with three callbacks and its
// transitions ordered by priority; a machine instance is the current state
// of one owner. The table is filled once and read-only afterwards, so every
// owner of a kind shares it.
//
// Stepping runs the state's update, then takes the first transition (lowest
// priority first) whose condition holds. A state set directly with
// setState is entered without its onEnter: that is how an owner takes its
// first state. A transition to the state the machine is in changes nothing.

#include <map>
#include <vector>

#include "core/Console.h"

template <class Owner>
class StateTable {
public:
    using Enter = void (*)(Owner&, int previous);
    using Update = void (*)(Owner&);
    using Exit = void (*)(Owner&, int next);
    using Condition = bool (*)(Owner&);

    struct Transition {
        int target;
        Condition condition;
        int priority;
    };
    struct State {
        Enter onEnter;
        Update onUpdate;
        Exit onExit;
        std::vector<Transition> transitions;  // ascending priority, each priority once
    };

    // An id already present keeps its first definition.
    void addState(int id, Enter onEnter, Update onUpdate, Exit onExit) {
        states_.try_emplace(id, State{onEnter, onUpdate, onExit, {}});
    }
    // A priority the state already has keeps its first transition. A state
    // not in the table is named and nothing is added.
    bool addTransition(int from, int to, Condition condition, int priority) {
        auto it = states_.find(from);
        if (it == states_.end()) {
            console::line("StateMachine:: Invalid State ", from);
            return false;
        }
        std::vector<Transition>& list = it->second.transitions;
        auto at = list.begin();
        while (at != list.end() && at->priority < priority) ++at;
        if (at != list.end() && at->priority == priority) return false;
        list.insert(at, Transition{to, condition, priority});
        return true;
    }
    const State* find(int id) const {
        auto it = states_.find(id);
        return it == states_.end() ? nullptr : &it->second;
    }
    bool empty() const { return states_.empty(); }

private:
    std::map<int, State> states_;
};

template <class Owner>
class StateMachine {
public:
    using Table = StateTable<Owner>;

    explicit StateMachine(int initial = 0) : id_(initial) {}

    // Stores the state; no callback runs. An id the table lacks is named and
    // the machine keeps the state it had.
    bool setState(const Table& table, int id) {
        const typename Table::State* s = table.find(id);
        if (!s) {
            console::line("StateMachine:: State Not Found ", id);
            return false;
        }
        id_ = id;
        state_ = s;
        return true;
    }
    // One decision step. A machine that was never given a state does nothing.
    void step(const Table& table, Owner& owner) {
        if (!state_) return;
        state_->onUpdate(owner);
        int next = id_;
        for (const typename Table::Transition& t : state_->transitions)
            if (t.condition(owner)) {
                next = t.target;
                break;
            }
        if (next == id_) return;
        const typename Table::State* old = state_;
        const int previous = id_;
        old->onExit(owner, next);
        if (!setState(table, next)) return;
        state_->onEnter(owner, previous);
    }

    int id() const { return id_; }
    bool started() const { return state_ != nullptr; }

private:
    int id_;
    const typename Table::State* state_ = nullptr;
};
