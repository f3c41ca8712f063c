#pragma once
#include <map>
#include <string>
#include <vector>

namespace bake {

// The small text conventions shared by scores and effect recipes: "#" at the
// start of a word starts a comment, words are split on blanks, settings are key=value.
std::vector<std::string> splitWords(const std::string& line);
std::string stripComment(const std::string& line);
// Reads key=value words from `words[first]` on into `out`; false naming the
// first word that is not one.
bool readSettings(const std::vector<std::string>& words, size_t first, std::map<std::string, double>& numbers,
                  std::map<std::string, std::string>& texts, std::string& bad);
bool toNumber(const std::string& text, double& value);

}  // namespace bake
