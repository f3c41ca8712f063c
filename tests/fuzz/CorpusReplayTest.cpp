#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "support/Files.h"

namespace fs = std::filesystem;

// Every file under tests/fuzz/corpus/<Target>/ goes through its target. A
// crash, a sanitizer report or a trap fails the test with the file's name on
// the line before.
TEST(CorpusReplayTest, EveryCommittedInputPassesItsTarget) {
    const fs::path corpus = fs::path(TEST_DATA_DIR).parent_path() / "fuzz" / "corpus";
    ASSERT_FALSE(fuzzTargets().empty());
    for (const auto& [name, entry] : fuzzTargets()) {
        const fs::path folder = corpus / name;
        ASSERT_TRUE(fs::is_directory(folder)) << "no corpus for fuzz target " << name;
        int files = 0;
        for (const auto& file : fs::directory_iterator(folder)) {
            const std::vector<uint8_t> bytes = readFileBytes(file.path());
            std::cout << "replay " << name << " " << file.path().filename().string() << std::endl;
            entry(bytes.data(), bytes.size());
            ++files;
        }
        EXPECT_GT(files, 0) << "empty corpus for fuzz target " << name;
    }
}
