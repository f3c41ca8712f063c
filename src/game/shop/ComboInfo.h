#pragma once
// The combo pages of the shop information: twelve pictures, three pages of
// four. The four tabs keep their place on every page; a tab shows its own
// picture of the page on view.

#include <string_view>

class Button;

// The picture tab `tab` (its page-one picture, the tab's data) shows on the
// page of `current`; empty when either is none of the twelve.
std::string_view comboPictureFor(std::string_view tab, std::string_view current);

namespace shopactions {
// "InfoChildSwap": the parent's picture turns to the clicked tab's picture
// of the page on view.
void infoChildSwap(Button& button);
}  // namespace shopactions
