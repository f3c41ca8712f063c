// The crash-safe replace: its temporary file is always one of its own.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Files.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

// A temporary left by a crash, or a link planted under its name, is never
// written through: the link's target keeps what it held.
TEST(ReplaceFileTest, ReplaceFileMakesItsTemporaryAfreshAndNeverFollowsALink) {
    namespace fs = std::filesystem;
    ScratchFolder folder;
    const std::string target = folder.write("save.json", "old");
    const std::string other = folder.write("other.txt", "someone else's");
    struct Case {
        const char* what;
        bool link;
    };
    for (const Case c : {Case{"a planted link", true}, Case{"a temporary left by a crash", false}}) {
        const fs::path temp = folder.path() / ".save.json.tmp";
        if (c.link)
            fs::create_symlink(other, temp);
        else
            folder.write(".save.json.tmp", "half a save from a crash");
        std::string why;
        EXPECT_TRUE(files::replaceFile(target, "new", &why)) << c.what << ": " << why;
        EXPECT_EQ(readFileText(target), "new") << c.what;
        EXPECT_EQ(readFileText(other), "someone else's") << c.what;
        EXPECT_FALSE(fs::exists(fs::symlink_status(temp))) << c.what;
    }
}
