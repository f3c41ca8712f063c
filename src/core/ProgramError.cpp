/*
 * Prints one line, then aborts, flushing stdout first because abort need not.
 */
#include "core/ProgramError.h"

#include <cstdio>
#include <cstdlib>

#include "core/Console.h"

void programError(const char* text) {
    console::line(text);
    std::fflush(stdout);
    std::abort();
}
