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

template <class... Parts>
void error(const Parts&... parts) {
    std::ostringstream text;
    (text << ... << parts);
    writeErrorLine(text.str());
}

}  // namespace console
