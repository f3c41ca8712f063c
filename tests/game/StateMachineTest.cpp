/*
 * Runs a StateMachine against small StateTables and checks which callbacks fire, in what order,
 * and which state results. The callbacks write to the log of a Probe, whose two flags open or
 * close transitions. States and transitions live in the table and the current id in the machine,
 * so the table is passed to setState and again to step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/basics/StateMachine.h"

namespace {
// An owner that records every callback and offers switchable conditions.
struct Probe {
    std::vector<std::string> log;
    bool a = false, b = false;
};

void enter(Probe& p, int previous) { p.log.push_back("enter from " + std::to_string(previous)); }
void update(Probe& p) { p.log.push_back("update"); }
void exitTo(Probe& p, int next) { p.log.push_back("exit to " + std::to_string(next)); }
bool isA(Probe& p) { return p.a; }
bool isB(Probe& p) { return p.b; }
bool always(Probe&) { return true; }

// The three states share their callbacks, so the log tells the order of calls but not the state
// that ran; the tests read m.id() for that.
StateTable<Probe> threeStates() {
    StateTable<Probe> t;
    t.addState(0, enter, update, exitTo);
    t.addState(1, enter, update, exitTo);
    t.addState(2, enter, update, exitTo);
    return t;
}
}  // namespace

TEST(StateMachine, SetStateRunsNoCallbackAndStepRunsUpdateExitEnterInOrder) {
    StateTable<Probe> t = threeStates();
    t.addTransition(0, 1, isA, 0);
    Probe p;
    StateMachine<Probe> m;
    ASSERT_TRUE(m.setState(t, 0));
    EXPECT_TRUE(p.log.empty());
    m.step(t, p);
    EXPECT_EQ(p.log, (std::vector<std::string>{"update"}));
    p.log.clear();
    p.a = true;
    // The old state's update still runs in the step that leaves it, while the new state's update
    // waits for the next step.
    m.step(t, p);
    EXPECT_EQ(p.log, (std::vector<std::string>{"update", "exit to 1", "enter from 0"}));
    EXPECT_EQ(m.id(), 1);
}

TEST(StateMachine, LowestPriorityWinsWhateverTheOrderOfAdding) {
    StateTable<Probe> t = threeStates();
    // The losing transition is added first, so a choice by order of adding would end in state 2.
    t.addTransition(0, 2, isB, 5);
    t.addTransition(0, 1, isA, 1);
    Probe p;
    p.a = p.b = true;
    StateMachine<Probe> m;
    m.setState(t, 0);
    m.step(t, p);
    EXPECT_EQ(m.id(), 1);
}

TEST(StateMachine, EqualPriorityKeepsTheFirstTransitionAdded) {
    StateTable<Probe> t = threeStates();
    EXPECT_TRUE(t.addTransition(0, 1, always, 3));
    EXPECT_FALSE(t.addTransition(0, 2, always, 3));
    Probe p;
    StateMachine<Probe> m;
    m.setState(t, 0);
    m.step(t, p);
    EXPECT_EQ(m.id(), 1);
}

TEST(StateMachine, TransitionToItselfCallsNoCallback) {
    StateTable<Probe> t = threeStates();
    t.addTransition(0, 0, always, 0);
    Probe p;
    StateMachine<Probe> m;
    m.setState(t, 0);
    m.step(t, p);
    EXPECT_EQ(p.log, (std::vector<std::string>{"update"}));
}

TEST(StateMachine, UnknownStatesAreRefusedAndTheMachineKeepsItsState) {
    StateTable<Probe> t = threeStates();
    EXPECT_FALSE(t.addTransition(7, 0, always, 0));  // "Invalid State"
    t.addTransition(0, 9, always, 0);                // a target the table lacks
    Probe p;
    StateMachine<Probe> m;
    m.setState(t, 0);
    EXPECT_FALSE(m.setState(t, 4));  // "State Not Found"
    EXPECT_EQ(m.id(), 0);
    // The condition holds, but the table has no state 9, so the machine stays in 0.
    m.step(t, p);
    EXPECT_EQ(m.id(), 0);
    // A second definition of an id keeps the first.
    t.addState(0, nullptr, nullptr, nullptr);
    p.log.clear();
    StateMachine<Probe> n;
    n.setState(t, 1);
    n.step(t, p);
    EXPECT_EQ(p.log, (std::vector<std::string>{"update"}));
}

TEST(StateMachine, AMachineNeverStartedDoesNothing) {
    StateTable<Probe> t = threeStates();
    t.addTransition(0, 1, always, 0);
    Probe p;
    StateMachine<Probe> m;
    // Without a setState the transition from 0 is not taken, though its condition is true.
    m.step(t, p);
    EXPECT_FALSE(m.started());
    EXPECT_TRUE(p.log.empty());
}
