/*
 * Asset files are sorted by the ending of their names and handed to the part that loads them. The
 * first two tests check the pieces listAssets depends on: the kind taken from a name, and the
 * wildcard listing with its order. The last runs listAssets on a scratch folder and looks into the
 * four receivers, two reached through Service and two through their own instance().
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "audio/SoundManager.h"
#include "core/Assets.h"
#include "core/Files.h"
#include "core/Service.h"
#include "graphics/GraphicsClass.h"
#include "graphics/TextRenderer.h"
#include "level/ObjectFactory.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

TEST(ListAssetsTest, RoutesByTheTextAfterTheLastDotCaseIncluded) {
    struct Case {
        const char* name;
        AssetKind kind;
    };
    // A name without a dot is taken whole, so "json" is Json while "noext" is Other.
    const Case cases[] = {{"a.b.json", AssetKind::Json},
                          {"x.JSON", AssetKind::Other},
                          {"music.wav", AssetKind::Wav},
                          {"pic.tga", AssetKind::Tga},
                          {"f.ttf", AssetKind::Ttf},
                          {"json", AssetKind::Json},
                          {"archive.json.bak", AssetKind::Other},
                          {"noext", AssetKind::Other}};
    for (const Case& c : cases) EXPECT_EQ(assetKindOf(c.name), c.kind) << c.name;
}

TEST(ListAssetsTest, ListsMatchingFilesOnlyInCaseBlindNameOrder) {
    ScratchFolder dir;
    for (const char* name : {"b.json", "A.json", "c.JSON", "a.b.json", "notes.txt", "Zeta.json"}) dir.write(name, "{}");
    // A folder whose name fits the pattern must stay out of the list.
    fs::create_directories(dir.path() / "folder.json");
    std::vector<std::string> names = files::listFiles((dir.path() / "*.json").string());
    // Matching minds case, so c.JSON is missing; ordering does not, so A.json follows a.b.json
    // ('b' before 'j') instead of leading the list.
    EXPECT_EQ(names, (std::vector<std::string>{"a.b.json", "A.json", "b.json", "Zeta.json"}));
    EXPECT_TRUE(files::listFiles((dir.path() / "missing" / "*.json").string()).empty());

    struct Match {
        const char* pattern;
        const char* name;
        bool match;
    };
    // The pattern has to cover the whole name: a star may stand for nothing, a question mark for
    // exactly one character.
    const Match matches[] = {{"*.json*", "L1_UI.json", true}, {"*.json*", "L1_UI.jsonx", true}, {"L1_*", "L1_x", true},
                             {"*.tga", "a.tga.bak", false},   {"?.wav", "ab.wav", false},       {"*", "", true}};
    for (const Match& m : matches)
        EXPECT_EQ(files::wildcardMatch(m.pattern, m.name), m.match) << m.pattern << " " << m.name;
}

TEST(ListAssetsTest, EngineSortsFilesToTheirOwners) {
    ScratchFolder dir;
    for (const char* name : {"one.json", "two.wav", "three.tga", "four.ttf", "five.png"}) dir.write(name, "");
    SoundManager sound;
    GraphicsClass graphics;
    Service<SoundManager>::install(&sound);
    Service<GraphicsClass>::install(&graphics);
    listAssets((dir.path() / "*").string());
    // The services point at locals of this test, so both are cleared before those go out of scope.
    Service<SoundManager>::install(nullptr);
    Service<GraphicsClass>::install(nullptr);
    // ObjectFactory and TextRenderer outlive the test, so these exact comparisons need their lists
    // to start empty. Fonts are kept with their full path, the others by bare name.
    EXPECT_EQ(ObjectFactory::instance().fileList, std::vector<std::string>{"one.json"});
    EXPECT_EQ(sound.fileNames(), std::vector<std::string>{"two.wav"});
    EXPECT_EQ(graphics.textureFiles(), std::vector<std::string>{"three.tga"});
    EXPECT_EQ(TextRenderer::instance().fontPaths, std::vector<std::string>{(dir.path() / "four.ttf").string()});
}
