#pragma once
// Enters the interface's components, scripts, button actions and the hooks
// of the front-end levels ("LSplashScr", "LM", "LM2") into the engine's
// tables; the assembly calls it once before start-up.
void enterUiTables();
