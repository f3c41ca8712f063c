// The guide's speech bubble is written from the voice script by a script in
// the art folder; the committed picture must be what that script makes from
// the lines as they stand, so a changed line cannot leave the bubble behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/ScratchFolder.h"

namespace {
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the script with python3 straight, not through a shell, and without a
// preloaded sanitizer runtime (python is no program of ours to check);
// what it says goes to made.txt. Its exit status, or -1.
int runScript(const std::string& script, const std::string& out) {
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0) env.push_back(*e);
    env.push_back(nullptr);
    std::string python = "python3", flag = "--out", target = out, source = script;
    char* argv[] = {python.data(), source.data(), flag.data(), target.data(), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "made.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, "python3", &files, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    if (failed || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(SpeechBubble, TheCommittedBubbleIsWhatTheVoiceLinesMakeOneFramePerStep) {
    ScratchFolder folder;
    const std::string script = std::string(ART_DIR) + "/tutorial/make_bubble.py";
    ASSERT_EQ(runScript(script, "bubble.svg"), 0) << readAll("made.txt");
    const std::string committed = readAll(std::string(ART_DIR) + "/tutorial/SpeechBubble.svg");
    EXPECT_TRUE(readAll("bubble.svg") == committed)
        << "art/tutorial/SpeechBubble.svg is out of date: run art/tutorial/make_bubble.py";
    // Thirty-two steps, frames 1 to 32.
    EXPECT_NE(committed.find("id=\"frame32\""), std::string::npos);
    EXPECT_EQ(committed.find("id=\"frame33\""), std::string::npos);
}
}  // namespace
