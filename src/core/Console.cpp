/*
 * Writes flushed lines and holds back repeated ones, counting them by exact text under a mutex
 * until reportRepeats prints the counts.
 */
#include "core/Console.h"

#include <cstdint>
#include <iostream>
#include <map>
#include <mutex>

namespace console {

void writeLine(const std::string& text) { std::cout << text << std::endl; }

namespace {
struct Repeats {
    std::mutex lock;
    std::map<std::string, uint64_t> held;  // text -> repeats not printed
};
Repeats& repeats() {
    static Repeats r;
    return r;
}
}  // namespace

void writeLineOnce(const std::string& text) {
    Repeats& r = repeats();
    {
        std::lock_guard<std::mutex> hold(r.lock);
        auto [it, first] = r.held.try_emplace(text, 0);
        if (!first) {
            ++it->second;
            return;
        }
    }
    // Outside the lock, so slow output does not block other threads' counting.
    writeLine(text);
}

void reportRepeats() {
    Repeats& r = repeats();
    std::map<std::string, uint64_t> held;
    {
        std::lock_guard<std::mutex> hold(r.lock);
        // Taking the whole map also forgets the texts, so each is printed again when next seen.
        // Three calls give one line, then "repeated 2 more times".
        held.swap(r.held);
    }
    for (const auto& [text, times] : held)
        if (times > 0) writeLine(text + " (repeated " + std::to_string(times) + " more times)");
}

void writeErrorLine(const std::string& text) { std::cerr << text << std::endl; }

}  // namespace console
