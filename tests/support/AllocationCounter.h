#pragma once
// Counts the program's own heap allocations (operator new) on this thread
// while switched on; the test binary's operator new reports here.

namespace allocations {
void start();
// The number of allocations since start().
long stop();
}  // namespace allocations
