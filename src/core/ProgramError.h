#pragma once
// A programming error is a call the game's own code must never make (asking
// an entity for a component it lacks, dereferencing an empty handle). It
// prints its fixed text and stops the program at once: going on would only
// move the crash somewhere harder to read. Content errors (bad files, unknown
// names) never come here; they print a line and the game goes on.

[[noreturn]] void programError(const char* text);
