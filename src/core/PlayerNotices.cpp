/*
 * Two function-local lists carry a notice from posting to display: tellPlayer fills the first, and
 * takeWaiting moves its texts onto the end of the second.
 */
#include "core/PlayerNotices.h"

#include <algorithm>

namespace playernotices {
namespace {
std::vector<std::string>& waiting() {
    static std::vector<std::string> list;
    return list;
}
std::vector<std::string>& shownList() {
    static std::vector<std::string> list;
    return list;
}
}  // namespace

void tellPlayer(const std::string& text) {
    std::vector<std::string>& w = waiting();
    if (std::find(w.begin(), w.end(), text) == w.end()) w.push_back(text);
}

std::vector<std::string> takeWaiting() {
    std::vector<std::string> taken;
    // Swapping empties the waiting list, so a text already taken can be posted again.
    taken.swap(waiting());
    shownList().insert(shownList().end(), taken.begin(), taken.end());
    return taken;
}

const std::vector<std::string>& shown() { return shownList(); }

}  // namespace playernotices
