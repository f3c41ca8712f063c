#pragma once
// The incidents, bought events and festivals join the game's tables here.

// Components, scripts, actions and reports, and the hooks below; once per run.
void enterEventTables();
// The hooks through which the shops, the stations and the passengers reach
// the incidents (a fire's plots, a superstar boarding, a train repaired,
// Christmas); set again by whoever replaced them (the tests' fixtures).
void joinEventHooks();
