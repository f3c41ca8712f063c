#include "game/news/NoticeTexts.h"

namespace {
// A card's title runs straight into the station's name (or the grant's sum),
// so a title that does not end on a line break ends on a space.
//
// The card title of kind 5 announces the capacity upgrade while its ticker
// lines talk of a cheaper fare: the passengers only notice the roomier train
// as a better deal, and the news reads them as they say it.
const NoticeText kTexts[] = {
    {"Train broke`down at`",
     "Train broke down at",
     {"Oh my, why is the train`not moving at all?",
      "Smoke! I see smoke on the train!`Is someone doing something`about it?",
      "Oh nice! The train is moving again!`Won't be late I guess?"}},
    {"Maintenance`required at`", "Maintenance required at", {"*Sigh* More work and`money is needed again.", "", ""}},
    {"Fire at `",
     "Fire at",
     {"Fire, Fire, Fire! Someone help!",
      "The station is on fire! HELLO!`Are we paying for our own`death in the station?",
      "Goodness! Thank god the fire is `cleared!"}},
    {"Power Trip`occured at`",
     "Power Trip occured at",
     {"Wahhhhhh, It's all dark in here!", "So slow... I wonder if anyone`ever notice this station?",
      "Did I see a maintenance crew`there? Hope they are fast!"}},
    {"Ceo coming`to ", "Ceo at", {"Big boss is here!", "", ""}},
    {"Upgrade of`train capacity`at ", "Trainfare decrease", {"Wow! Discount is` given to all passengers!?", "", ""}},
    {"Govt. grant`of $",
     "Government grant",
     {"Government is giving `free money? Awesome!", "How I wish this `would happen everyday.", ""}},
};
const NoticeText kNone{};
}  // namespace

const NoticeText& notices::textFor(int kind) {
    if (kind < 0 || kind >= static_cast<int>(std::size(kTexts))) return kNone;
    return kTexts[kind];
}
