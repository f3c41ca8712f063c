#pragma once
// What the player must be told in the game itself, not only on the console:
// a settings file that could not be used, a saved game kept aside or not
// written. Any part posts a notice in a player's words; the game shows the
// waiting ones where the player looks (the main menu's notice strip, the
// day's status line) and they are gone once shown.

#include <string>
#include <vector>

namespace playernotices {

// Waits to be shown; the same text already waiting is not posted twice.
void tellPlayer(const std::string& text);
// The notices waiting, oldest first; the list is empty afterwards.
std::vector<std::string> takeWaiting();
// Every notice shown in this run, for the reports.
const std::vector<std::string>& shown();

}  // namespace playernotices
