#pragma once
// What the news says of each kind of incident: the card's title (the
// station's name or the grant's amount follows it) and the ticker's four
// lines, a heading and three remarks of passengers: one when it starts, an
// alarmed one while it runs, a relieved one when it is over. A "`" in a text
// is a line break. Kinds 0 .. 6 are the random incidents; the bought events
// (7 .. 10) and the status lines (11) have no table entry and read as empty.

#include <array>
#include <string>

struct NoticeText {
    const char* cardTitle = "";
    const char* heading = "";
    std::array<const char*, 3> remarks{"", "", ""};
};

namespace notices {
// The texts of a kind; an empty entry for a kind without any.
const NoticeText& textFor(int kind);
}  // namespace notices
