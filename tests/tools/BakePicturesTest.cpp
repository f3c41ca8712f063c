// The picture baker as the build runs it: what it baked into the game folder,
// and what it does with good and broken sources of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "Probes.h"
#include "bake/Names.h"
#include "core/JsonRead.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

const std::string kAssets = std::string(GAME_DIR) + "/Assets";

struct SheetFrame {
    std::string animation;
    int x, y, w, h;
    std::string sheet;  // the sheet it is on: "Spritesheet" or a page's name
};

// Groups frames the way the game's sheet registry does: the text before the
// first "%" names the animation, a name without "%" continues the last one.
std::vector<SheetFrame> readSheet(const std::string& path, int& w, int& h) {
    Json::Value root;
    EXPECT_TRUE(json::parseFile(path, root));
    w = json::member(json::member(json::member(root, "meta"), "size"), "w").asInt();
    h = json::member(json::member(json::member(root, "meta"), "size"), "h").asInt();
    std::vector<SheetFrame> frames;
    std::string current;
    for (const Json::Value& f : json::member(root, "frames")) {
        const std::string name = json::member(f, "filename").asString();
        if (name.find('%') != std::string::npos) current = name.substr(0, name.find('%'));
        const Json::Value& r = json::member(f, "frame");
        frames.push_back(
            {current, r["x"].asInt(), r["y"].asInt(), r["w"].asInt(), r["h"].asInt(), fs::path(path).stem().string()});
    }
    return frames;
}

// The sprite sheet and the sheets of their own the recipe names, in that order.
std::vector<std::string> sheetNames() {
    Json::Value recipe;
    EXPECT_TRUE(json::parseFile(std::string(ART_DIR) + "/art.json", recipe));
    std::vector<std::string> sheets = {"Spritesheet"};
    for (const Json::Value& a : recipe["animations"]) {
        const std::string sheet = a.get("sheet", "Spritesheet").asString();
        if (std::find(sheets.begin(), sheets.end(), sheet) == sheets.end()) sheets.push_back(sheet);
    }
    return sheets;
}

// Every animation's frames, whichever sheet holds them.
std::map<std::string, std::vector<SheetFrame>> framesByName() {
    std::map<std::string, std::vector<SheetFrame>> byName;
    for (const std::string& sheet : sheetNames()) {
        int w = 0, h = 0;
        for (const SheetFrame& f : readSheet(kAssets + "/" + sheet + ".json", w, h)) byName[f.animation].push_back(f);
    }
    return byName;
}

// A sheet's picture, read once.
const probe::Tga& sheetPicture(const std::string& sheet) {
    static std::map<std::string, probe::Tga> pictures;
    auto it = pictures.find(sheet);
    if (it == pictures.end()) it = pictures.emplace(sheet, probe::readTga(kAssets + "/" + sheet + ".tga")).first;
    return it->second;
}

std::string runPictureBaker(const std::string& art, const std::string& out, int& status) {
    std::string output;
    status = probe::run(std::string(BAKE_PICTURES_EXE) + " " + art + " " + PICTURE_FONT + " " + out, output);
    return output;
}

}  // namespace

TEST(BakedPictures, SheetDescribesEveryAnimationInOrder) {
    Json::Value recipe;
    ASSERT_TRUE(json::parseFile(std::string(ART_DIR) + "/art.json", recipe));
    // The sprite sheet, and the sheets of their own the recipe names.
    std::map<std::string, std::string> sheetOf;
    std::vector<std::string> sheets = {"Spritesheet"};
    for (const Json::Value& a : recipe["animations"]) {
        const std::string sheet = a.get("sheet", "Spritesheet").asString();
        sheetOf[a["name"].asString()] = sheet;
        if (std::find(sheets.begin(), sheets.end(), sheet) == sheets.end()) sheets.push_back(sheet);
    }
    EXPECT_EQ(sheetOf["SpeechBubble"], "TutorialSheet") << "only the tutorial shows it";

    std::map<std::string, int> counts;
    std::map<std::string, std::string> foundOn;
    for (const std::string& name : sheets) {
        SCOPED_TRACE(name);
        int w = 0, h = 0;
        const auto frames = readSheet(kAssets + "/" + name + ".json", w, h);
        const probe::Tga sheet = probe::readTga(kAssets + "/" + name + ".tga");
        ASSERT_TRUE(sheet.ok);
        EXPECT_EQ(sheet.width, w);
        EXPECT_EQ(sheet.height, h);
        EXPECT_LE(w, 8192);
        EXPECT_LE(h, 8192);
        std::string previous;
        for (const SheetFrame& f : frames) {
            // Each animation's frames come together: once left, it never returns.
            if (f.animation != previous) {
                EXPECT_EQ(counts.count(f.animation), 0u) << f.animation << " is split";
            }
            previous = f.animation;
            ++counts[f.animation];
            foundOn[f.animation] = name;
            EXPECT_TRUE(f.x >= 0 && f.y >= 0 && f.x + f.w <= w && f.y + f.h <= h) << f.animation;
        }
    }
    // What later scenes rely on: the cursor, a passenger's walk of at least
    // four frames and an idle of two, a shop and its opening, a train.
    const std::map<std::string, int> atLeast = {{"Mouse", 1},        {"MouseClick", 1}, {"SBWalkLeft", 4},
                                                {"SBIdle", 2},       {"FastFoodOP", 1}, {"FastFoodOpening", 3},
                                                {"TrainEastmere", 1}};
    for (const auto& [name, least] : atLeast) EXPECT_GE(counts[name], least) << name;
    EXPECT_EQ(counts["SBIdle"], 2);

    // Every animation of the recipe is there, on the sheet it names, and
    // nothing else.
    for (const Json::Value& a : recipe["animations"]) {
        EXPECT_EQ(counts.count(a["name"].asString()), 1u);
        EXPECT_EQ(foundOn[a["name"].asString()], sheetOf[a["name"].asString()]) << a["name"];
    }
    EXPECT_EQ(counts.size(), recipe["animations"].size());
}

TEST(BakedPictures, EveryPassengerKindWalksAndWaitsInTheSchoolboysFrame) {
    // All nine kinds share one passenger scale, so a frame of another size
    // would be stretched; the walk cycle is four steps and the wait a breath
    // and a blink. The street's vehicles are played by the same names.
    auto byName = framesByName();
    ASSERT_FALSE(byName["SBWalkLeft"].empty());
    const SheetFrame& schoolboy = byName["SBWalkLeft"].front();
    const std::vector<std::pair<std::string, std::string>> kinds = {{"SBWalkLeft", "SBIdle"},
                                                                    {"SGWalkLeft", "SGIdle"},
                                                                    {"CJMWalkLeft", "CJMIdle"},
                                                                    {"GirlShortsWalkLeft", "GirlShortsIdle"},
                                                                    {"BusinessManWalkLeft", "BusinessManIdle"},
                                                                    {"ManWithDogWalk", "ManWithDogIdle"},
                                                                    {"SSWalkLeft", "SSIdle"},
                                                                    {"SMWalkLeft", "SMIdleLeft"},
                                                                    {"SCWalk", "SCIdle"}};
    for (const auto& [walk, idle] : kinds) {
        EXPECT_EQ(byName[walk].size(), 4u) << walk;
        EXPECT_EQ(byName[idle].size(), 2u) << idle;
        for (const std::string& name : {walk, idle}) {
            for (const SheetFrame& f : byName[name]) {
                EXPECT_TRUE(f.w == schoolboy.w && f.h == schoolboy.h) << name << " is " << f.w << " x " << f.h;
            }
        }
    }
    EXPECT_GE(byName["Bus"].size(), 1u);
    EXPECT_GE(byName["SantaSleigh"].size(), 2u);  // it gallops at animation speed 7
}

TEST(BakedPictures, ShopPicturesKeepThePlotsProportions) {
    // A shop N plots wide is drawn 9N x 7 units (117N x 91 px), and so are
    // its opening, its shutter and its closure: the shop's scale keeps that
    // proportion, so a picture of another shape would be squashed on it.
    const std::map<std::string, int> plots = {
        {"FastFoodOP", 1}, {"FastFoodOpening", 1},  {"CafeOP", 1},         {"CafeOpening", 1},    {"FCOpening", 3},
        {"GymOP", 3},      {"GymOpening", 3},       {"BarOP", 2},          {"DartBarOpening", 2}, {"CineOP", 3},
        {"CineAnim", 3},   {"VendingMachineOP", 1}, {"VMOpening", 1},      {"ICSOP", 1},          {"ICSOpening", 1},
        {"PharmacyOP", 1}, {"PharmacyOpening", 1},  {"BSOP", 2},           {"BSOpening", 2},      {"CSOP", 2},
        {"CSAnimated", 2}, {"SaloonOP", 2},         {"SaloonOpening", 2},  {"1x1Shutter", 1},     {"2x1Shutter", 2},
        {"3x1Shutter", 3}, {"Maintenance1x1", 1},   {"Maintenance2x1", 2}, {"Maintenance3x1", 3}, {"emptyshop", 1},
        {"StairsOP", 1}};
    auto byName = framesByName();
    for (const auto& [name, n] : plots) {
        ASSERT_TRUE(byName.count(name)) << name << " is not on the sheet";
        for (const SheetFrame& f : byName[name]) {
            EXPECT_EQ(f.w, 117 * n) << name;
            EXPECT_EQ(f.h, 91) << name;
        }
    }
    // Selling waits for the shutter to come down, so it takes several frames:
    // the first shows only its box (an open shop stays visible under it), the
    // last covers the opening.
    for (const char* name : {"1x1Shutter", "2x1Shutter", "3x1Shutter"}) {
        const auto& shutter = byName[name];
        ASSERT_GE(shutter.size(), 6u) << name;
        const SheetFrame &up = shutter.front(), &down = shutter.back();
        ASSERT_TRUE(sheetPicture(up.sheet).ok && sheetPicture(down.sheet).ok) << name;
        EXPECT_EQ(sheetPicture(up.sheet).stored(up.x + up.w / 2, up.y + 60)[3], 0) << name << " starts down";
        EXPECT_EQ(sheetPicture(down.sheet).stored(down.x + down.w / 2, down.y + 60)[3], 255)
            << name << " never comes down";
    }
    // The build menu's tiles and cards and the info panel's picture.
    const std::map<std::string, std::pair<int, int>> menu = {
        {"PTFF", {78, 78}},           {"PTCafe", {78, 78}},         {"PTFC", {78, 78}},
        {"PTGym", {78, 78}},          {"PTDB", {78, 78}},           {"PTCinema", {78, 78}},
        {"PTVM", {78, 78}},           {"PTICS", {78, 78}},          {"PTPharmacy", {78, 78}},
        {"PTBook", {78, 78}},         {"PTCS", {78, 78}},           {"PTSaloon", {78, 78}},
        {"CMSFastFood", {156, 104}},  {"CMSCafe", {156, 104}},      {"CMSFC", {156, 104}},
        {"CMSGym", {156, 104}},       {"CMSDartBar", {156, 104}},   {"CMSCinema", {156, 104}},
        {"CMSVM", {156, 104}},        {"CMSICS", {156, 104}},       {"CMSPharmacy", {156, 104}},
        {"CMSBookStore", {156, 104}}, {"CMSConvStore", {156, 104}}, {"CMSSaloon", {156, 104}},
        {"ShopInfoSprite", {104, 78}}};
    for (const auto& [name, size] : menu) {
        ASSERT_TRUE(byName.count(name)) << name << " is not on the sheet";
        EXPECT_EQ(byName[name].front().w, size.first) << name;
        EXPECT_EQ(byName[name].front().h, size.second) << name;
    }
}

TEST(BakedPictures, EventAndFestivalPicturesHaveTheShapesTheGameScalesThemTo) {
    // The incidents, bought events, festivals and their fly-overs place these
    // at fixed scales (a fire at 4 x 3 over its shop, a stall 8 units apart
    // from the next), so a picture of another shape would be squashed, and an
    // animation that lost a frame would stop flickering or twinkling.
    struct Shape {
        int w, h, frames;
    };
    const std::map<std::string, Shape> shapes = {{"Fire", {104, 78, 6}},
                                                 {"RepairShopButton", {52, 52, 1}},
                                                 {"RepairFireButton", {52, 52, 1}},
                                                 {"EventTimerBadge", {52, 52, 1}},
                                                 {"PasarRamy", {104, 78, 2}},
                                                 {"PasarDrink", {104, 78, 2}},
                                                 {"PasarGame", {104, 78, 2}},
                                                 {"Getai", {312, 156, 2}},
                                                 {"ChristmasTree", {78, 130, 2}},
                                                 {"UINDP", {520, 78, 1}},
                                                 {"UIChristmas", {520, 78, 1}},
                                                 {"PowerTripDark", {156, 104, 1}},
                                                 {"EventMenuButton", {65, 65, 1}},
                                                 {"EventMenuPanel", {520, 156, 1}},
                                                 {"EventPasarmalam", {104, 104, 1}},
                                                 {"EventSuperstar", {104, 104, 1}},
                                                 {"EventPanicButton", {104, 104, 1}},
                                                 {"EventGetai", {104, 104, 1}},
                                                 {"NDPApacheGroup", {390, 104, 2}},
                                                 {"Reindeer", {390, 130, 4}},
                                                 {"SantaParachute", {52, 91, 2}}};
    auto byName = framesByName();
    for (const auto& [name, shape] : shapes) {
        ASSERT_TRUE(byName.count(name)) << name << " is not on the sheet";
        EXPECT_EQ(byName[name].size(), static_cast<size_t>(shape.frames)) << name;
        for (const SheetFrame& f : byName[name]) {
            EXPECT_TRUE(f.w == shape.w && f.h == shape.h) << name << " is " << f.w << " x " << f.h;
        }
    }
    // The festival's station pictures are whole backgrounds, the size of the everyday ones.
    for (const char* name : {"NDPBG", "NDPSC3"}) {
        const probe::Tga bg = probe::readTga(kAssets + "/" + name + ".tga");
        ASSERT_TRUE(bg.ok) << name;
        EXPECT_TRUE(bg.width == 1920 && bg.height == 1080) << name;
    }
}

TEST(BakedPictures, EveryStationsTrainHasTheEastmereTrainsShape) {
    // One train sprite serves every station and only its picture changes, so
    // the other lines' trains must match the Eastmere train frame for frame.
    auto byName = framesByName();
    const auto& eastmere = byName["TrainEastmere"];
    ASSERT_FALSE(eastmere.empty());
    for (const char* name : {"TrainPinewell", "TrainLegSide"}) {
        ASSERT_EQ(byName[name].size(), eastmere.size()) << name;
        for (size_t i = 0; i < eastmere.size(); ++i) {
            EXPECT_TRUE(byName[name][i].w == eastmere[i].w && byName[name][i].h == eastmere[i].h) << name;
        }
    }
}

TEST(BakedPictures, SheetFramesArePaddedWithTheirOwnEdges) {
    for (const std::string& name : sheetNames()) {
        SCOPED_TRACE(name);
        int w = 0, h = 0;
        const auto frames = readSheet(kAssets + "/" + name + ".json", w, h);
        const probe::Tga& sheet = sheetPicture(name);
        ASSERT_TRUE(sheet.ok);
        for (const SheetFrame& f : frames) {
            // One pixel out from each edge repeats the edge, and no other frame starts there.
            for (int x = f.x; x < f.x + f.w; ++x) {
                if (f.y > 0) {
                    ASSERT_EQ(sheet.stored(x, f.y - 1), sheet.stored(x, f.y)) << f.animation;
                }
                if (f.y + f.h < h) {
                    ASSERT_EQ(sheet.stored(x, f.y + f.h), sheet.stored(x, f.y + f.h - 1)) << f.animation;
                }
            }
            for (int y = f.y; y < f.y + f.h; ++y) {
                if (f.x > 0) {
                    ASSERT_EQ(sheet.stored(f.x - 1, y), sheet.stored(f.x, y)) << f.animation;
                }
                if (f.x + f.w < w) {
                    ASSERT_EQ(sheet.stored(f.x + f.w, y), sheet.stored(f.x + f.w - 1, y)) << f.animation;
                }
            }
        }
    }
}

TEST(BakedPictures, RowOrderMakesEveryPictureUpright) {
    // The sheet is stored top row first: the fast-food shell's yellow side
    // band is near the top-left of its frame, as counted from the first
    // stored row (upside down, that corner is the grey wall under the counter).
    const auto byName = framesByName();
    bool seen = false;
    for (const SheetFrame& f : byName.count("FastFoodOP") ? byName.at("FastFoodOP") : std::vector<SheetFrame>{}) {
        if (seen) continue;
        seen = true;
        const probe::Tga& sheet = sheetPicture(f.sheet);
        ASSERT_TRUE(sheet.ok);
        const auto sign = sheet.stored(f.x + 4, f.y + 12);
        EXPECT_GT(sign[2], 200);  // red
        EXPECT_GT(sign[1], 150);  // green
        EXPECT_LT(sign[0], 120);  // little blue
    }
    EXPECT_TRUE(seen);
    // Backgrounds are stored bottom row first: the station's first stored row
    // is the dark ground under the street, its last the sky.
    const probe::Tga bg = probe::readTga(kAssets + "/LevelBG.tga");
    ASSERT_TRUE(bg.ok);
    EXPECT_EQ(bg.depth, 32);
    EXPECT_EQ(bg.width, 1920);
    EXPECT_EQ(bg.height, 1080);
    EXPECT_EQ(bg.fileSize, 18u + 1920u * 1080u * 4u);
    const auto bottom = bg.stored(960, 0), top = bg.stored(960, bg.height - 1);
    EXPECT_LT(bottom[2], 100);
    EXPECT_GT(top[0], 200);  // sky blue
    EXPECT_GT(top[0], top[2]);
    // Only the background names are whole textures; the rest are sheets,
    // each with its description beside it.
    for (const auto& entry : fs::directory_iterator(kAssets)) {
        if (entry.path().extension() != ".tga") continue;
        if (fs::exists(fs::path(entry.path()).replace_extension(".json"))) continue;
        EXPECT_TRUE(bake::isOneOf(bake::kBackgroundNames, entry.path().stem().string())) << entry.path();
    }
}

TEST(PictureBaker, SameSourcesGiveTheSameBytes) {
    ScratchFolder folder;
    const std::string art = std::string(TEST_DATA_DIR) + "/bake/art";
    int status = 0;
    const std::string first = runPictureBaker(art, "baked1", status);
    ASSERT_EQ(status, 0) << first;
    const std::string second = runPictureBaker(art, "baked2", status);
    ASSERT_EQ(status, 0) << second;
    for (const char* file : {"Spritesheet.tga", "Spritesheet.json", "CutScene.tga"})
        EXPECT_EQ(readFileBytes(std::string("baked1/") + file), readFileBytes(std::string("baked2/") + file)) << file;
    int w = 0, h = 0;
    const auto frames = readSheet("baked1/Spritesheet.json", w, h);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].animation, "Blink");
    EXPECT_EQ(frames[0].w, 13);
    // The whole picture: red on top in the drawing, so stored last.
    const probe::Tga whole = probe::readTga("baked1/CutScene.tga");
    ASSERT_TRUE(whole.ok);
    EXPECT_EQ(whole.stored(0, 0)[0], 255);                 // blue first
    EXPECT_EQ(whole.stored(0, whole.height - 1)[2], 255);  // red last
}

TEST(PictureBaker, BadSourcesStopTheBakeNamingTheFileAndKeepTheOldAssets) {
    ScratchFolder folder;
    struct Case {
        const char* what;
        std::string recipe;
        std::string expected;  // in the message
    };
    // Sources are named relative to the art folder; the broken ones are copied in.
    fs::create_directories("badart");
    for (const char* svg : {"Broken.svg", "NoFrames.svg", "Gap.svg", "art/parts/Blink.svg", "Parts.svg",
                            "MissingPartFile.svg", "MissingPartId.svg", "PartOutside.svg", "EmptyFrame.svg",
                            "UsesBrokenPart.svg", "NestedParts.svg", "UsesNestedPart.svg"})
        fs::copy_file(std::string(TEST_DATA_DIR) + "/bake/" + svg, "badart/" + fs::path(svg).filename().string(),
                      fs::copy_options::overwrite_existing);
    const std::string data;
    auto animation = [&](const std::string& source, const std::string& extra = "") {
        return R"({"textures": [], "animations": [{"name": "A", "source": ")" + source + R"(", "size": [1, 1])" +
               extra + "}]}";
    };
    const std::vector<Case> cases = {
        {"malformed SVG", animation(data + "Broken.svg"), "Broken.svg"},
        {"missing source", animation(data + "Nowhere.svg"), "Nowhere.svg: missing"},
        {"no frames", animation(data + "NoFrames.svg"), "frame1"},
        {"a gap in the frames", animation(data + "Gap.svg"), "frame3"},
        {"wrong frame count", animation(data + "Blink.svg", R"(, "frames": 3)"), "should have 3 frames"},
        {"a part file that is missing", animation(data + "MissingPartFile.svg"), "Nowhere.svg is missing"},
        {"a part that is not in its file", animation(data + "MissingPartId.svg"), "has no id \"lid\""},
        {"a part outside the source's folder", animation(data + "PartOutside.svg"), "outside the source's folder"},
        {"a part file that does not parse", animation(data + "UsesBrokenPart.svg"), "Broken.svg (a part of"},
        {"a part that uses another part", animation(data + "UsesNestedPart.svg"), "cannot <use> its own parts"},
        {"a frame that draws nothing", animation(data + "EmptyFrame.svg"), "frame2 draws nothing"},
        {"no size", R"({"textures": [], "animations": [{"name": "A", "source": "x.svg"}]})", "\"size\""},
        {"a whole texture that is no background",
         R"({"textures": [{"name": "Bench", "source": "x.svg", "pixels": [4, 4]}], "animations": []})", "Bench"},
        {"malformed recipe", R"({"textures": [)", "art.json"},
        {"a name twice",
         R"({"textures": [], "animations": [{"name": "A", "source": "a.svg", "size": [1, 1]},
            {"name": "A", "source": "b.svg", "size": [1, 1]}]})",
         "named twice"},
    };
    for (const Case& c : cases) {
        fs::create_directories("badart");
        { std::ofstream("badart/art.json") << c.recipe; }
        fs::create_directories("kept");
        { std::ofstream("kept/Spritesheet.json") << "old"; }
        int status = 0;
        const std::string output = runPictureBaker(fs::absolute("badart").string(), "kept", status);
        EXPECT_NE(status, 0) << c.what;
        EXPECT_NE(output.find(c.expected), std::string::npos) << c.what << ": " << output;
        if (std::string(c.what) != "missing source" && std::string(c.what) != "a part file that is missing") {
            EXPECT_EQ(output.find("missing"), std::string::npos) << c.what << ": " << output;
        }
        EXPECT_EQ(readFileBytes("kept/Spritesheet.json"), std::vector<uint8_t>({'o', 'l', 'd'})) << c.what;
        EXPECT_FALSE(fs::exists("kept/Spritesheet.tga")) << c.what;
    }
}
