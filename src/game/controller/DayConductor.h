#pragma once
// The course of a game day after the clock strikes midnight, as one table:
//
//   Running -> Midnight -> ResultCard -> LeasePanel -> UnlockCutScene -> Morning -> Running
//
// Midnight and Morning pass at once: midnight closes the day and writes it
// into the history, the morning settles it (the saved game is this moment)
// and begins the next. The result card can lead straight to the morning (its
// cut scene's button), the lease panel does when it has sunk away, and on
// the evenings a station opens its cut scene does once clicked away. Only
// the conductor starts a morning, closes a day, writes the history, calls the
// save and turns the leases over; buttons and panels ask it to move on, and
// a request the current stage has no way to answer changes nothing.
//
// Whether the day has ended is the clock's (it is saved with the game, and a
// continued game may begin on either side of midnight): before each request
// the conductor takes the stage the clock says when the two disagree.

#include "game/basics/StateMachine.h"

enum class DayStage : int { Running, Midnight, ResultCard, LeasePanel, UnlockCutScene, Morning };
// What a clock, a button or a panel asks for.
enum class DayAsk : int { None, Midnight, LeasePanel, UnlockCutScene, Morning };

class DayConductor {
public:
    DayConductor();

    // Moves on as far as `what` allows, at once: every stage passed on the
    // way runs its part now, in this frame. False when nothing moved.
    bool ask(DayAsk what);
    DayStage stage() const { return DayStage(machine_.id()); }
    // A new or continued game: the stage is taken from the clock at the next request.
    void reset() { machine_ = StateMachine<DayConductor>(); }
    // A continued game's first morning, once its save is back: the day it
    // was saved on begins, with every signboard of the days played, and
    // nothing is settled first.
    void beginContinued();

    DayAsk asked = DayAsk::None;  // the request being answered

private:
    using Table = StateTable<DayConductor>;
    static const Table& table();
    static void enterMidnight(DayConductor&, int);
    static void enterLeasePanel(DayConductor&, int);
    static void enterMorning(DayConductor&, int);
    void followTheClock();
    StateMachine<DayConductor> machine_;
};

// The game controller's.
DayConductor& dayConductor();
