/*
 * Small text helpers shared by the recipe and score readers. A line passes through stripComment,
 * then splitWords, and readSettings sorts its key=value words by whether toNumber accepts the
 * value.
 */
#include "bake/SoundText.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace bake {

std::vector<std::string> splitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::string stripComment(const std::string& line) {
    // "#" inside a word is a sharp (f#4); a comment starts a line or follows a blank.
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1]))))
            return line.substr(0, i);
    return line;
}

// The whole text must be a number, so "1.5s" fails. The value is overwritten even then, so use it
// only after true.
bool toNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end && *end == '\0';
}

// Splits at the first equals sign and needs text on both sides. A repeated key keeps its last
// value within each map. On false, the settings before the bad word are already stored.
bool readSettings(const std::vector<std::string>& words, size_t first, std::map<std::string, double>& numbers,
                  std::map<std::string, std::string>& texts, std::string& bad) {
    for (size_t i = first; i < words.size(); ++i) {
        const auto eq = words[i].find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == words[i].size()) {
            bad = words[i];
            return false;
        }
        const std::string key = words[i].substr(0, eq), value = words[i].substr(eq + 1);
        double number = 0;
        if (toNumber(value, number))
            numbers[key] = number;
        else
            texts[key] = value;
    }
    return true;
}

}  // namespace bake
