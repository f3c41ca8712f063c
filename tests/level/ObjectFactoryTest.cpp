#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "core/Assets.h"
#include "core/JsonRead.h"
#include "ecs/EntityInfo.h"
#include "game/shop/EconomyComponent.h"
#include "game/station/StationBehaviour.h"
#include "level/Hierarchy.h"
#include "level/Levels.h"
#include "level/ObjectFactory.h"
#include "support/Files.h"
#include "support/GameWorld.h"
#include "support/ScratchFolder.h"
#include "ui/Button.h"
#include "ui/Canvas.h"

namespace {

std::vector<int> chainIds(const Entity& e) {
    std::vector<int> out;
    for (const ComponentEntry& r : e.chain()) out.push_back(r.typeId);
    return out;
}
}  // namespace

TEST(ObjectFactoryTest, ArchetypeFilesBecomeParkedPrototypes) {
    ScratchFolder folder("levels");
    LevelWorld world("LX");
    testing::internal::CaptureStdout();
    ObjectFactory::instance().loadArchetypes();
    const std::string out = testing::internal::GetCapturedStdout();
    auto& table = ObjectFactory::instance().archetypes;

    // Broken.json does not parse and Impostor.json names another archetype:
    // both keep their empty entries and give nothing.
    EXPECT_NE(out.find("Failed to parse configuration\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Broken.json"), std::string::npos) << out;
    EXPECT_NE(out.find("Impostor.json"), std::string::npos) << out;
    EXPECT_NE(out.find("\"Sprocket\""), std::string::npos) << "unknown components are named: " << out;
    ASSERT_TRUE(table.count("Broken"));
    EXPECT_EQ(table.at("Broken").entity->componentCount(), 1u);

    Entity& crate = *table.at("Crate").entity;
    EXPECT_EQ(crate.info().archetypeName, "Crate");
    EXPECT_EQ(crate.info().name, "Crate" + std::to_string(crate.info().handle.id));
    EXPECT_EQ(crate.get<Transform>().trans, (Vec4{0, 100, 0, 0}));
    EXPECT_EQ(crate.get<Transform>().rot, 0.5f);
    EXPECT_EQ(crate.get<FixtureText>().text, "crate") << "the impostor file did not overwrite it";
    EXPECT_EQ(crate.info().handle.scene, Levels::instance().defaultLevel->sceneNamed("Fac_Default"));

    // Listed before its Transform, the station still comes after its dependencies.
    Entity& station = *table.at("Station").entity;
    EXPECT_EQ(chainIds(station), (std::vector<int>{componentTypeId<EntityInfo>(), componentTypeId<Transform>(),
                                                   componentTypeId<FixtureText>(), componentTypeId<FixtureStation>()}));
    EXPECT_EQ(station.get<Transform>().speed, 2.0f);
    EXPECT_EQ(station.get<FixtureStation>().capacity, 40);

    // Elements of every wrong type are passed over.
    Entity& odd = *table.at("Oddities").entity;
    EXPECT_EQ(odd.get<Transform>().sca, (Vec4{1, 4, 0, 0}));
    EXPECT_EQ(odd.get<Transform>().speed, 1.0f);
    EXPECT_TRUE(ObjectFactory::instance().fileList.empty());
}

namespace {
// An archetype file with a canvas row made of `children`.
std::string rowArchetype(const std::string& name, const std::vector<std::string>& children) {
    std::string row;
    for (std::size_t i = 0; i < children.size(); ++i)
        row += (i ? ", " : "") + ("\"" + std::to_string(i) + "\": [{\"archetypename\": \"" + children[i] + "\"}]");
    return R"({"Archetype": [{"componentname": "EntityInfo", "archetypename": ")" + name +
           R"("}, {"componentname": "Canvas", "buttonlist_": {)" + row + "}}]}";
}

Entity* rowChild(Entity& e, std::size_t i) {
    if (!e.has<ParentComponent>()) return nullptr;
    ParentComponent::Group* row = e.get<ParentComponent>().getChildren("Canvas");
    return row && i < row->size() && (*row)[i] ? &(*row)[i]->owner() : nullptr;
}
}  // namespace

// A menu made of buttons whose files sort after its own, two levels deep,
// and two archetypes that embed each other.
TEST(ObjectFactoryTest, EmbeddedArchetypesAreWholeWhateverTheFileOrderAndACycleIsNamed) {
    ScratchFolder folder;
    folder.write("Data/Archetypes/AMenu.json", rowArchetype("AMenu", {"ZButton", "MTile"}));
    folder.write("Data/Archetypes/MTile.json", rowArchetype("MTile", {"ZButton"}));
    folder.write("Data/Archetypes/ZButton.json",
                 R"({"Archetype": [{"componentname": "EntityInfo", "archetypename": "ZButton"},
                     {"componentname": "BoxCollider", "ratiox": 3},
                     {"componentname": "Button", "buttontype_": "Resume", "buttondata_": "now"}]})");
    folder.write("Data/Archetypes/CycleA.json", rowArchetype("CycleA", {"CycleB"}));
    folder.write("Data/Archetypes/CycleB.json", rowArchetype("CycleB", {"CycleA"}));
    folder.write("Data/Archetypes/Self.json", rowArchetype("Self", {"Self"}));
    LevelWorld world("LX");
    testing::internal::CaptureStdout();
    ObjectFactory::instance().loadArchetypes();
    const std::string out = testing::internal::GetCapturedStdout();
    auto& table = ObjectFactory::instance().archetypes;

    auto expectWholeButton = [](Entity* e, const char* where) {
        ASSERT_TRUE(e && e->has<Button>()) << where;
        EXPECT_EQ(e->get<Button>().buttondata_, "now") << where;
        EXPECT_EQ(e->get<BoxCollider>().ratiox, 3.0) << where;
    };
    Entity& menu = *table.at("AMenu").entity;
    expectWholeButton(rowChild(menu, 0), "the menu's button");
    Entity* tile = rowChild(menu, 1);
    ASSERT_TRUE(tile);
    expectWholeButton(rowChild(*tile, 0), "the button of the menu's tile");
    // And a copy of the menu has all of it too.
    Scene& scene = world.current().addScene("S");
    Entity& copy = *ObjectFactory::instance().instantiate("AMenu", scene.name, false);
    ASSERT_TRUE(rowChild(copy, 1));
    expectWholeButton(rowChild(*rowChild(copy, 1), 0), "the copy's tile's button");

    // Each cycle on one line, with every archetype on it; the inner copy is empty.
    EXPECT_NE(out.find("Archetype cycle: CycleA -> CycleB -> CycleA"), std::string::npos) << out;
    EXPECT_NE(out.find("Archetype cycle: Self -> Self"), std::string::npos) << out;
    Entity* b = rowChild(*table.at("CycleA").entity, 0);
    ASSERT_TRUE(b && b->has<Canvas>());
    Entity* innerA = rowChild(*b, 0);
    ASSERT_TRUE(innerA);
    EXPECT_EQ(innerA->info().archetypeName, "CycleA");
    EXPECT_FALSE(innerA->has<Canvas>());
    EXPECT_FALSE(rowChild(*table.at("Self").entity, 0)->has<Canvas>());
}

TEST(ObjectFactoryTest, LevelFileValuesOverrideTheArchetype) {
    ScratchFolder folder("levels");
    LevelWorld world("LX");
    world.start();
    Scene& alpha = world.scene("Alpha");

    std::vector<Entity*> crates = entitiesOf(alpha, "Crate");
    ASSERT_EQ(crates.size(), 2u);
    const Transform& t = crates[0]->get<Transform>();
    EXPECT_EQ(t.trans, (Vec4{5, 6, 0, 0})) << "placed by the file after instantiate reset it to the origin";
    EXPECT_EQ(t.rot, 0.5f);
    EXPECT_EQ(t.sca, (Vec4{2, 3, 0, 0}));
    EXPECT_EQ(t.speed, 4.0f);
    EXPECT_EQ(crates[1]->get<Transform>().trans, (Vec4{}));
    EXPECT_EQ(crates[0]->info().name, "Crate" + std::to_string(crates[0]->info().handle.id));

    // "capacity": "lots" leaves the archetype's value.
    EXPECT_EQ(entitiesOf(alpha, "Station")[0]->get<FixtureStation>().capacity, 40);

    // An archetype without a file: its EntityInfo, a Transform and what the file adds.
    std::vector<Entity*> ghosts = entitiesOf(alpha, "Ghost");
    ASSERT_EQ(ghosts.size(), 1u);
    EXPECT_EQ(chainIds(*ghosts[0]), (std::vector<int>{componentTypeId<EntityInfo>(), componentTypeId<Transform>(),
                                                      componentTypeId<FixtureText>()}));
    EXPECT_EQ(ghosts[0]->get<FixtureText>().text, "boo");
    EXPECT_TRUE(ObjectFactory::instance().archetypes.count("Ghost"));
    EXPECT_EQ(ObjectFactory::instance().archetypes.at("Ghost").entity, nullptr);
}

// Files whose size or entity count no game needs are cut short or refused,
// each with one line naming the file, and the rest of the start goes on.
TEST(ObjectFactoryTest, OversizedFilesAreBoundedAndNamed) {
    ScratchFolder folder("levels");
    std::string crowd = R"({"Level": [{"levelname": "LX", "scenename": "Crowd"})";
    for (unsigned i = 0; i < ObjectFactory::kMaxLevelFileEntities + 5; ++i) crowd += R"(,{})";
    std::ofstream("Data/Level/LX_Crowd.json") << crowd << "]}";
    std::ofstream("Data/Archetypes/Huge.json")
        << R"({"Archetype": [{"componentname": "EntityInfo", "archetypename": "Huge"}]})"
        << std::string(json::kMaxFileBytes, '\n');
    LevelWorld world("LX");
    testing::internal::CaptureStdout();
    world.start();
    const std::string out = testing::internal::GetCapturedStdout();
    // The first entry names the scene and is an entity too.
    EXPECT_EQ(world.scene("Crowd").entities.size(), ObjectFactory::kMaxLevelFileEntities);
    EXPECT_NE(out.find("Data/Level/LX_Crowd.json: more than 10000 entities; the rest are ignored\n"), std::string::npos)
        << out.substr(0, 2000);
    EXPECT_NE(out.find("Data/Archetypes/Huge.json: 4194377 bytes, more than the 4194304 such a file may have; "
                       "skipped\n"),
              std::string::npos)
        << out.substr(0, 2000);
    EXPECT_EQ(world.scene("Alpha").entities.empty(), false) << "the other files still load";
}

TEST(ObjectFactoryTest, InstantiatedNamesCarryTheIdAndUnknownNamesStop) {
    ScratchFolder folder("levels");
    LevelWorld world("LX");
    world.start();
    const int32_t next = peekNextEntityId();
    Entity& e = *ObjectFactory::instance().instantiate("Crate", "Beta", false);
    EXPECT_EQ(e.info().name, "Crate" + std::to_string(next));
    EXPECT_EQ(e.get<Transform>().trans, (Vec4{}));
    EXPECT_EQ(e.get<FixtureText>().text, "crate");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            dup2(2, 1);
            ObjectFactory::instance().instantiate("Nonesuch", "Beta", false);
        },
        "archtypename not found");
}

TEST(ObjectFactoryTest, AnArchetypeGivenAnotherPrototypeOrEmptiedAndReenteredIsCopiedAsItNowStands) {
    ScratchFolder folder("levels");
    LevelWorld world("LX");
    world.start();
    ObjectFactory& factory = ObjectFactory::instance();
    EXPECT_EQ(factory.instantiate("Crate", "Beta", false)->get<FixtureText>().text, "crate");
    // A second prototype under the same name, as a test or a tool enters one.
    auto prototype = [](const char* text) {
        Entity& p = createEntity("Fac_Default", true, "").get();
        p.add<FixtureText>().text = text;
        return p.info().handle;
    };
    factory.archetypes["Crate"] = prototype("barrel");
    EXPECT_EQ(factory.instantiate("Crate", "Beta", false)->get<FixtureText>().text, "barrel");
    factory.clearArchetypes();
    factory.archetypes.emplace("Crate", prototype("sack"));
    EXPECT_EQ(factory.instantiate("Crate", "Beta", false)->get<FixtureText>().text, "sack");
}

TEST(ObjectFactoryTest, SavedArchetypesReadBackAndStayInTheirFolder) {
    ScratchFolder folder("levels");
    LevelWorld world("LX");
    world.start();
    ObjectFactory& factory = ObjectFactory::instance();
    Entity& crate = *factory.archetypes.at("Crate").entity;
    crate.get<FixtureText>().text = "saved";
    // Whatever the prototype calls itself, it is saved under its table name.
    crate.info().archetypeName = "../../Escaped";
    EXPECT_EQ(factory.saveArchetypes(), 0);
    EXPECT_FALSE(fs::exists("Escaped.json"));
    EXPECT_FALSE(fs::exists("../Escaped.json"));

    Json::Value doc;
    ASSERT_TRUE(json::parseFile("Data/Archetypes/Crate.json", doc));
    const Json::Value& list = doc["Archetype"];
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1]["componentname"].asString(), "Transform");
    EXPECT_EQ(list[1]["trans"]["y"].asDouble(), 100.0) << "the parked position is what is saved";
    EXPECT_EQ(list[2]["text"].asString(), "saved");
    // Files that did not read are left exactly as they were.
    for (const char* name : {"Broken.json", "Impostor.json"})
        EXPECT_EQ(readFileText(fs::path("Data/Archetypes") / name),
                  readFileText(fs::path(TEST_DATA_DIR) / "levels/Data/Archetypes" / name));
    for (const auto& entry : fs::directory_iterator("Data/Archetypes"))
        EXPECT_EQ(entry.path().extension(), ".json") << "no temporary left: " << entry.path();
}

// A tuning value of the wrong kind or out of its range is refused with one
// line naming the file, the archetype and the key; the default stands in
// the game, and the file written back at exit keeps what the person wrote.
TEST(ObjectFactoryTest, RefusedTuningValuesKeepTheirDefaultAndStayInTheFile) {
    ScratchFolder folder("levels");
    folder.write("Data/Archetypes/Kiosk.json", R"({"Archetype": [
        {"componentname": "EntityInfo", "archetypename": "Kiosk"},
        {"componentname": "EconomyComponent", "cost_": "abc", "moneyPerEntry_": 1e9, "capacity_": 4},
        {"componentname": "StationBehaviour", "trainCapacity_": -1, "moneyPerCus_": 3, "humanInterval_": 0}]})");
    // A value on the bound is in, though the float it is kept as lies just
    // below the written 0.01.
    folder.write("Data/Archetypes/Booth.json", R"({"Archetype": [
        {"componentname": "EntityInfo", "archetypename": "Booth"},
        {"componentname": "StationBehaviour", "humanInterval_": 0.01, "trainInterval_": 1000000}]})");
    LevelWorld world("LX");
    testing::internal::CaptureStdout();
    world.start();
    const std::string out = testing::internal::GetCapturedStdout();
    ObjectFactory& factory = ObjectFactory::instance();
    Entity& kiosk = *factory.archetypes.at("Kiosk").entity;
    EXPECT_EQ(kiosk.get<EconomyComponent>().cost_, 0.0);
    EXPECT_EQ(kiosk.get<EconomyComponent>().moneyPerEntry_, 1.0);
    EXPECT_EQ(kiosk.get<EconomyComponent>().capacity_, 4);
    EXPECT_EQ(kiosk.get<StationBehaviour>().trainCapacity_, 5);
    EXPECT_EQ(kiosk.get<StationBehaviour>().moneyPerCus_, 3);
    for (const char* line : {
             "Data/Archetypes/Kiosk.json: archetype \"Kiosk\", \"cost_\" is \"abc\", no number from 0 to 1000000; 0 is "
             "used\n",
             "Data/Archetypes/Kiosk.json: archetype \"Kiosk\", \"moneyPerEntry_\" is 1000000000.0, no number from 0 to "
             "10000; ",
             "Data/Archetypes/Kiosk.json: archetype \"Kiosk\", \"trainCapacity_\" is -1, no number from 0 to 10000; 5 is "
             "used\n",
             "Data/Archetypes/Kiosk.json: archetype \"Kiosk\", \"humanInterval_\" is 0, no number from 0.01 to "
             "1000000; 1 is used\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    EXPECT_EQ(out.find("Booth"), std::string::npos) << out;
    EXPECT_EQ(factory.archetypes.at("Booth").entity->get<StationBehaviour>().humanInterval_, 0.01f);

    ASSERT_EQ(factory.saveArchetypes(), 0);
    Json::Value saved;
    ASSERT_TRUE(json::parseFile("Data/Archetypes/Kiosk.json", saved));
    std::map<std::string, Json::Value> components;
    for (const Json::Value& c : saved["Archetype"]) components[c["componentname"].asString()] = c;
    EXPECT_EQ(components["EconomyComponent"]["cost_"], Json::Value("abc"));
    EXPECT_EQ(components["EconomyComponent"]["moneyPerEntry_"].asDouble(), 1e9);
    EXPECT_EQ(components["EconomyComponent"]["capacity_"].asInt(), 4);
    EXPECT_EQ(components["StationBehaviour"]["trainCapacity_"].asInt(), -1);
    EXPECT_EQ(components["StationBehaviour"]["humanInterval_"].asDouble(), 0.0);
    EXPECT_EQ(components["StationBehaviour"]["moneyPerCus_"].asInt(), 3);
}

// A writer that dies or runs out of room part way leaves the previous file whole.
TEST(ObjectFactoryTest, AnInterruptedSaveLeavesThePreviousFileIntact) {
    ScratchFolder folder("levels");
    LevelWorld world("LX");
    world.start();
    const std::string before = readFileText("Data/Archetypes/Crate.json");
    Entity& crate = *ObjectFactory::instance().archetypes.at("Crate").entity;
    crate.get<FixtureText>().text = std::string(4096, 'x');  // far more than the writer may put down

    for (bool killed : {true, false}) {
        std::cout.flush();
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            rlimit core{0, 0};
            setrlimit(RLIMIT_CORE, &core);
            rlimit size{512, 512};
            setrlimit(RLIMIT_FSIZE, &size);
            // Killed by the size limit in the middle of the write, or told
            // the disk is full and left to go on.
            signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
            int failures = ObjectFactory::instance().saveArchetypes();
            _exit(failures > 0 ? 3 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (killed) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
            EXPECT_FALSE(fs::exists("Data/Archetypes/.Crate.json.tmp")) << "a failed write cleans up";
        }
        EXPECT_EQ(readFileText("Data/Archetypes/Crate.json"), before);
    }
    // A temporary left by the killed writer is never taken for an archetype.
    ObjectFactory::instance().fileList.clear();
    listAssets("Data/Archetypes/*.json");
    for (const std::string& f : ObjectFactory::instance().fileList) EXPECT_EQ(f.find(".tmp"), std::string::npos) << f;
    ObjectFactory::instance().fileList.clear();
}
