#include "core/ProgramError.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

void programError(const char* text) {
    std::cout << text << std::endl;
    std::fflush(stdout);
    std::abort();
}
