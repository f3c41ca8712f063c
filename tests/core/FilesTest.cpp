#include "core/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/JsonRead.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

// Whatever stands where a game file should be, the read returns at once
// with the file's bytes or a reason: a folder, a device, a pipe nobody
// writes to or a file past the limit is refused unread.
TEST(FilesTest, OnlyRegularFilesWithinTheLimitAreReadAndNothingBlocks) {
    ScratchFolder folder;
    folder.write("small.json", "{}");
    folder.write("big.json", std::string(101, ' '));
    folder.makeFolder("folder.json");
    fs::create_symlink("/dev/zero", "zero.json");
    fs::create_symlink("small.json", "link.json");
    ASSERT_EQ(::mkfifo("fifo.json", 0600), 0);
    struct Case {
        const char* path;
        bool read;
        bool missing;
        const char* reason;
    };
    const Case cases[] = {
        {"small.json", true, false, ""},
        {"link.json", true, false, ""},  // a link to a regular file is that file
        {"nowhere.json", false, true, "No such file or directory"},
        {"folder.json", false, false, "a folder, not a file"},
        {"zero.json", false, false, "not a regular file (a device, a pipe or a socket)"},
        {"fifo.json", false, false, "not a regular file (a device, a pipe or a socket)"},
        {"big.json", false, false, "101 bytes, more than the 100 such a file may have"},
    };
    for (const Case& c : cases) {
        std::string bytes = "left over";
        files::ReadError why;
        EXPECT_EQ(files::readWhole(c.path, bytes, &why, 100), c.read) << c.path;
        EXPECT_EQ(why.missing, c.missing) << c.path;
        EXPECT_EQ(why.reason, c.reason) << c.path;
        EXPECT_EQ(bytes, c.read ? "{}" : "") << c.path;
    }
    // The JSON reader says so in one line naming the file, and stays silent
    // about a file that is not there.
    testing::internal::CaptureStdout();
    Json::Value document;
    EXPECT_FALSE(json::parseFile("zero.json", document));
    EXPECT_FALSE(json::parseFile("folder.json", document));
    EXPECT_FALSE(json::parseFile("nowhere.json", document));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "zero.json: not a regular file (a device, a pipe or a socket); not read\n"
              "folder.json: a folder, not a file; not read\n");
}
