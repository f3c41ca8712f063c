// The two files the game rewrites at every exit, the archetype files and the
// layer file, are always either the whole old text or the whole new one:
// whether the saving process is killed at any moment, the disk is full or
// the folder is read-only.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "graphics/GraphicsClass.h"
#include "level/ObjectFactory.h"
#include "support/ScratchFolder.h"
#include "support/Files.h"
#include "support/GameRun.h"
#include "support/GameWorld.h"

namespace {

// Every file of a game folder but the filler that takes a disk's last bytes.
std::map<std::string, std::string> folderTexts(const fs::path& folder) {
    std::map<std::string, std::string> texts;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename() != "filler")
            texts[fs::relative(entry.path(), folder).string()] = readFileText(entry.path());
    return texts;
}

// The names of the files that differ, appeared or went.
std::string changedFiles(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
    std::string names;
    for (const auto& [name, text] : a)
        if (!b.count(name) || b.at(name) != text) names += " " + name;
    for (const auto& [name, text] : b)
        if (!a.count(name)) names += " " + name;
    return names;
}

// A child saves version 0, 1, 0, 1, ... of `path` until it is killed at a
// random moment; many times over. After every kill the file is one of the
// two versions, whole, and every file in `others` is as it was.
void killDuringSaves(const fs::path& path, const std::string (&versions)[2], const std::function<void(int)>& save,
                     const std::map<fs::path, std::string>& others) {
    using namespace std::chrono;
    // The kills are spread over a few saves' time, from before the first
    // byte to after the rename.
    const auto start = steady_clock::now();
    for (int i = 0; i < 4; ++i) save(i % 2);
    const int64_t oneSave = duration_cast<microseconds>(steady_clock::now() - start).count() / 4;
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int64_t> moment(0, 3 * oneSave + 200);
    std::set<std::string> seen;
    for (int round = 0; round < 150; ++round) {
        std::cout.flush();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            for (int i = round;; ++i) save(i % 2);
        std::this_thread::sleep_for(microseconds(moment(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        const std::string now = readFileText(path);
        ASSERT_TRUE(now == versions[0] || now == versions[1])
            << path << " after the kill of round " << round << " (random seed " << seed << "), " << now.size()
            << " bytes:\n"
            << now;
        for (const auto& [other, text] : others) ASSERT_EQ(readFileText(other), text) << other << " round " << round;
        seen.insert(now);
    }
    // Both versions turned up: the kills fell before, in and after saves.
    EXPECT_EQ(seen.size(), 2u) << "one save takes " << oneSave << " us";
}

// A tmpfs of `bytes` over `folder`, holding what the folder held; gone with
// this object. Only root may mount, and a container may forbid even that.
class TmpfsOver {
public:
    TmpfsOver(const fs::path& folder, std::size_t bytes) : folder_(folder) {
        const fs::path aside = folder.string() + ".aside";
        fs::rename(folder, aside);
        fs::create_directory(folder);
        const std::string options = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why_ = std::string("mount -t tmpfs: ") + std::strerror(errno);
            fs::remove(folder);
            fs::rename(aside, folder);
            return;
        }
        mounted_ = true;
        fs::copy(aside, folder, fs::copy_options::recursive);
        fs::remove_all(aside);
    }
    ~TmpfsOver() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

    // Takes every byte that is left.
    void fill() const {
        std::ofstream out(folder_ / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (out.write(block.data(), std::streamsize(block.size())) && out.flush()) {
        }
        out.clear();
        while (out.put('f') && out.flush()) {
        }
    }
    bool makeReadOnly() {
        if (::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0) return true;
        why_ = std::string("mount -o remount,ro: ") + std::strerror(errno);
        return false;
    }

private:
    fs::path folder_;
    bool mounted_ = false;
    std::string why_;
};
}  // namespace

TEST(CrashSafeSaveTest, ArchetypeFilesSurviveKillsAtAnyMomentOfASave) {
    ScratchFolder folder("levels");
    LevelWorld world("LX");
    world.start();
    Entity& crate = *ObjectFactory::instance().archetypes.at("Crate").entity;
    const std::string texts[2] = {"short", std::string(20000, 'L')};
    auto save = [&](int version) {
        crate.get<FixtureText>().text = texts[version];
        ObjectFactory::instance().saveArchetypes();
    };
    std::string versions[2];
    for (int v : {1, 0}) {
        save(v);
        versions[v] = readFileText("Data/Archetypes/Crate.json");
    }
    ASSERT_NE(versions[0], versions[1]);
    // The other prototypes are written too, each time with the same text.
    std::map<fs::path, std::string> others;
    for (const auto& [name, handle] : ObjectFactory::instance().archetypes) {
        const fs::path p = "Data/Archetypes/" + name + ".json";
        if (name != "Crate" && fs::exists(p)) others[p] = readFileText(p);
    }
    killDuringSaves("Data/Archetypes/Crate.json", versions, save, others);
}

TEST(CrashSafeSaveTest, TheLayerFileSurvivesKillsAtAnyMomentOfASave) {
    ScratchFolder folder;
    fs::create_directories("Data/Layer");
    std::ofstream("Data/Layer/layer.json") << R"({"Layer": [{"Layername": "Back", "Layerorder": 0}]})";
    GraphicsClass few;
    std::string many = R"({"Layer": [)";
    for (int i = 0; i < 300; ++i)
        many += (i ? "," : "") + std::string(R"({"Layername": "Layer)") + std::to_string(i) + R"(", "Layerorder": )" +
                std::to_string(i) + "}";
    std::ofstream("Data/Layer/layer.json") << many << "]}";
    GraphicsClass lots;
    const GraphicsClass* graphics[2] = {&few, &lots};
    auto save = [&](int version) { ASSERT_TRUE(graphics[version]->saveLayers()); };
    std::string versions[2];
    for (int v : {1, 0}) {
        save(v);
        versions[v] = readFileText("Data/Layer/layer.json");
    }
    killDuringSaves("Data/Layer/layer.json", versions, save, {});
}

// The real game on a full disk and on a read-only Data folder: it runs,
// says in one line per file that the save failed, exits cleanly, and every
// file is as it was.
TEST(CrashSafeSaveTest, AFullDiskOrAReadOnlyFolderLosesNothingAndIsReported) {
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only folder" : "full disk");
        GameFolder game;
        const fs::path data = fs::path(game.path()) / "Data";
        // Room for the game's data with some to spare, then filled.
        TmpfsOver tmpfs(data, 4 * 1024 * 1024);
        if (!tmpfs.mounted())
            GTEST_SKIP() << tmpfs.why()
                         << ": mounting is not permitted here. A full disk is still covered by the injected "
                            "write failure of ObjectFactoryTest.AnInterruptedSaveLeavesThePreviousFileIntact.";
        if (readOnly) {
            if (!tmpfs.makeReadOnly())
                GTEST_SKIP() << tmpfs.why()
                             << ": a read-only remount is not permitted here (and root ignores "
                                "permission bits, so no other read-only folder can be made).";
        } else {
            tmpfs.fill();
        }
        const std::map<std::string, std::string> before = folderTexts(data);
        GameRun run = game.run({"--frames", "5", "--fixed-dt", "0.016"});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(changedFiles(before, folderTexts(data)), "") << "no file changed, none left behind";
        // One line for each file the game would have written, naming it:
        // every archetype file, and the layer file.
        std::vector<std::string> expected = {
            "Layer file Data/Layer/layer.json not saved: cannot write it; the old file stays\n"};
        for (const auto& entry : fs::directory_iterator(data / "Archetypes")) {
            const std::string name = entry.path().stem().string();
            expected.push_back("Archetype \"" + name + "\" not saved: cannot write Data/Archetypes/" + name +
                               ".json; the old file stays\n");
        }
        ASSERT_GE(expected.size(), 3u);
        for (const std::string& line : expected) EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
        std::size_t lines = 0;
        for (std::size_t at = 0; (at = run.output.find("not saved", at)) != std::string::npos; ++at) ++lines;
        EXPECT_EQ(lines, expected.size()) << run.output;
    }
}
