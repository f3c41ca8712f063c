// The guide's speech bubble is written from the voice script by a script in
// the art folder; the committed picture must be what that script makes from
// the lines as they stand, so a changed line cannot leave the bubble behind.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/ScratchFolder.h"

namespace {
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SpeechBubble, TheCommittedBubbleIsWhatTheVoiceLinesMakeOneFramePerStep) {
    ScratchFolder folder;
    const std::string script = std::string(ART_DIR) + "/tutorial/make_bubble.py";
    const std::string command = "python3 '" + script + "' --out bubble.svg > made.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readAll("made.txt");
    const std::string committed = readAll(std::string(ART_DIR) + "/tutorial/SpeechBubble.svg");
    EXPECT_TRUE(readAll("bubble.svg") == committed)
        << "art/tutorial/SpeechBubble.svg is out of date: run art/tutorial/make_bubble.py";
    // Thirty-two steps, frames 1 to 32.
    EXPECT_NE(committed.find("id=\"frame32\""), std::string::npos);
    EXPECT_EQ(committed.find("id=\"frame33\""), std::string::npos);
}
}  // namespace
