#pragma once
// The console: every diagnostic of the game is one line on standard output
// (the terminal the game was started from, when "displayConsole_" keeps it),
// written and flushed here so that a line printed just before a crash is not
// lost. Parts are joined as a stream would print them. What the program says
// about its own command line goes to standard error instead.

#include <sstream>
#include <string>

namespace console {

void writeLine(const std::string& text);
void writeErrorLine(const std::string& text);

template <class... Parts>
void line(const Parts&... parts) {
    std::ostringstream text;
    (text << ... << parts);
    writeLine(text.str());
}

// A line that may come up again and again (a missing layer named by every
// sprite of a level): printed the first time its text is seen; each repeat
// is only counted, and the counts are printed by reportRepeats().
void writeLineOnce(const std::string& text);
// "<text> (repeated N more times)" for every line held back since the last call.
void reportRepeats();

template <class... Parts>
void lineOnce(const Parts&... parts) {
    std::ostringstream text;
    (text << ... << parts);
    writeLineOnce(text.str());
}

template <class... Parts>
void error(const Parts&... parts) {
    std::ostringstream text;
    (text << ... << parts);
    writeErrorLine(text.str());
}

}  // namespace console
