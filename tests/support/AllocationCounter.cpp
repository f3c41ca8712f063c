/*
 * Replaces the global operator new and delete so that a plain or nothrow allocation made while
 * counting is on adds one to its own thread's tally. Memory comes from malloc in both forms, so
 * the deletes can all hand it to free.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool counting = false;
thread_local long counted = 0;
}  // namespace

namespace allocations {
void start() {
    counted = 0;
    counting = true;
}
long stop() {
    counting = false;
    return counted;
}
}  // namespace allocations

void* operator new(std::size_t n) {
    if (counting) ++counted;
    // malloc(0) may return null, which would pass for exhausted memory here, so zero bytes become
    // one.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Forwards, so an array counts once.
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The nothrow forms too (the standard library's temporary buffers use them),
// so that every form pairs with the same free.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (counting) ++counted;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
