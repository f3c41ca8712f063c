/*
 * These tests read a script component from JSON text, drive its entity through init, update and
 * clear, and compare what happened with a shared log that two small fixture scripts write to. Most
 * tests enter through readScripts, which makes sure the fixture scripts are registered and adds
 * the component through the component registry. The log lasts for the whole process, so a test
 * that checks it clears it just before the step of interest. Reference counts and the per-type
 * script store show who still holds an instance.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "ecs/ComponentRegistry.h"
#include "ecs/EntityInfo.h"
#include "level/ObjectFactory.h"
#include "script/ScriptComponent.h"
#include "script/TestScript.h"

namespace {
std::vector<std::string>& scriptLog() {
    static std::vector<std::string> log;
    return log;
}

// Two scripts with a setting, whose names sort the other way round from the
// order a file may list them in.
template <const char* Name>
class FixtureScript : public ScriptBase {
public:
    // Each name makes a type of its own, so GetScript<Alpha> and ComponentStore<Alpha> are
    // separate from their Zulu counterparts.
    static constexpr const char* kScriptName = Name;
    explicit FixtureScript(Entity& owner) : ScriptBase(owner, kScriptName) {}
    // Logging here as well as in Exit lets a test tell an instance that was stopped from one that
    // was merely thrown away.
    ~FixtureScript() override { scriptLog().push_back(std::string("destroy ") + Name); }

    double duration = 1.0;

    void Serialize(Json::Value& json) override {
        json["ScriptName"] = name;
        json["duration"] = duration;
    }
    void Deserialize(const Json::Value& json) override { json::readDouble(json, "duration", duration); }
    // The cast is unchecked, so the source has to be a script of this same type.
    void CopyFrom(const ScriptBase& source) override { duration = static_cast<const FixtureScript&>(source).duration; }
    void Init() override { scriptLog().push_back(std::string("Init ") + Name); }
    void Exit() override { scriptLog().push_back(std::string("Exit ") + Name); }
    void Update() override { scriptLog().push_back(std::string("Update ") + Name); }
};
// Named arrays, because a string literal cannot be a template argument for a const char*
// parameter.
constexpr char kAlpha[] = "FixtureAlpha";
constexpr char kZulu[] = "FixtureZulu";
using Alpha = FixtureScript<kAlpha>;
using Zulu = FixtureScript<kZulu>;

// Called before every read; the flag keeps the two names from being entered in the process-wide
// registry more than once.
void registerFixtureScripts() {
    static bool done = false;
    if (done) return;
    done = true;
    ScriptRegistry::instance().enter(kAlpha, &makeScript<Alpha>);
    ScriptRegistry::instance().enter(kZulu, &makeScript<Zulu>);
}

// Adds the component by its registered name, with the JSON handed over in the same call, so the
// returned component already holds its scripts.
ScriptComponent& readScripts(Entity& e, const std::string& text) {
    registerFixtureScripts();
    Json::Value v;
    EXPECT_TRUE(json::parseText(text, v));
    ComponentRegistry::instance().find("ScriptComponent")->add(e, &v);
    return e.get<ScriptComponent>();
}

std::vector<std::string> namesIn(const ScriptComponent& c) {
    std::vector<std::string> out;
    for (const auto& [name, wrapper] : c.scripts) out.push_back(name);
    return out;
}

// An absent entry counts as 0, so a comparison fails with a number instead of reading an empty
// optional.
int countOf(const std::optional<ComponentEntry>& r) { return r ? r->count : 0; }
}  // namespace

// The text lists Zulu, TestScript, Alpha; running and writing both go by name, giving Alpha, Zulu,
// TestScript.
TEST(ScriptTest, ScriptsRunAndAreWrittenInNameOrder) {
    Entity e;
    ScriptComponent& s = readScripts(e, R"({"componentname": "ScriptComponent", "scriptvec": [
        {"ScriptName": "FixtureZulu", "duration": 0.5}, {"ScriptName": "TestScript"},
        {"ScriptName": "FixtureAlpha", "duration": 3}]})");
    EXPECT_EQ(namesIn(s), (std::vector<std::string>{"FixtureAlpha", "FixtureZulu", "TestScript"}));
    // One count from the file, one from each script.
    EXPECT_EQ(countOf(e.entry(componentTypeId<ScriptComponent>())), 4);
    // Drops whatever earlier tests and the reading left, so the comparison holds only the init and
    // update calls. TestScript does not write to this log, hence four lines for three scripts.
    scriptLog().clear();
    e.initComponents();
    e.updateComponents();
    EXPECT_EQ(scriptLog(), (std::vector<std::string>{"Init FixtureAlpha", "Init FixtureZulu", "Update FixtureAlpha",
                                                     "Update FixtureZulu"}));

    Json::Value list(Json::arrayValue);
    e.writeComponents(list);
    // The script component is the second element of the written array, after another component the
    // entity has without the test adding it.
    const Json::Value& written = list[1];
    EXPECT_EQ(written["componentname"].asString(), "ScriptComponent");
    ASSERT_EQ(written["scriptvec"].size(), 3u);
    EXPECT_EQ(written["scriptvec"][0]["ScriptName"].asString(), "FixtureAlpha");
    EXPECT_EQ(written["scriptvec"][0]["duration"].asDouble(), 3.0);
    EXPECT_EQ(written["scriptvec"][1]["duration"].asDouble(), 0.5);
    EXPECT_EQ(written["scriptvec"][2]["ScriptName"].asString(), "TestScript");

    // Round trip: the written value is turned back into text and read into a fresh entity, which
    // must end up with the same names and durations.
    Entity back;
    ScriptComponent& b = readScripts(back, json::write(written));
    EXPECT_EQ(namesIn(b), namesIn(s));
    EXPECT_EQ(b.GetScript<Zulu>().duration, 0.5);
    EXPECT_EQ(b.GetScript<Alpha>().duration, 3.0);
}

TEST(ScriptTest, ARepeatedNameGivesOneScriptWithTheLaterSettings) {
    Entity e;
    // Cleared before reading, since the spare instance is destroyed while the list is still being
    // read.
    scriptLog().clear();
    ScriptComponent& s = readScripts(e, R"({"scriptvec": [{"ScriptName": "FixtureAlpha", "duration": 0.5},
                                                           {"ScriptName": "FixtureAlpha", "duration": 2}]})");
    EXPECT_EQ(namesIn(s), std::vector<std::string>{"FixtureAlpha"});
    EXPECT_EQ(s.GetScript<Alpha>().duration, 2.0);
    EXPECT_EQ(scriptLog(), std::vector<std::string>{"destroy FixtureAlpha"}) << "the second instance went again";
    // One count from the file and one from the single surviving script; the repeated entry must
    // not leave a third behind.
    EXPECT_EQ(countOf(e.entry(componentTypeId<ScriptComponent>())), 2);
}

// Unusable entries are an unregistered name, a missing name, a number as name and a bare string.
// None may stop the reading, because the valid TestScript comes last.
TEST(ScriptTest, NamesWithoutAScriptAreSkippedWithALine) {
    Entity e;
    testing::internal::CaptureStdout();
    ScriptComponent& s = readScripts(e, R"({"scriptvec": [{"ScriptName": "RetiredScript"},
        {"duration": 1}, {"ScriptName": "NoSuchScript"}, {"ScriptName": 7}, "text", {"ScriptName": "TestScript"}]})");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(namesIn(s), std::vector<std::string>{"TestScript"});
    for (const char* name : {"\"RetiredScript\"", "\"read wrong\"", "\"NoSuchScript\""})
        EXPECT_NE(out.find(name), std::string::npos) << name << " in: " << out;

    // An empty list, no list and an object in place of the list all give a component without
    // scripts, which must still go through init, update and clear.
    for (const char* text : {R"({"scriptvec": []})", R"({})", R"({"scriptvec": {"ScriptName": "TestScript"}})"}) {
        Entity f;
        ScriptComponent& none = readScripts(f, text);
        EXPECT_TRUE(none.scripts.empty()) << text;
        f.initComponents();
        f.updateComponents();
        f.clear(false);
        EXPECT_FALSE(f.has<ScriptComponent>());
    }
}

TEST(ScriptTest, ACopyGetsItsOwnScriptsWithTheSameSettings) {
    Entity source;
    readScripts(source, R"({"scriptvec": [{"ScriptName": "FixtureZulu", "duration": 0.5}]})");
    Entity copy;
    copy.copyFrom(source);
    Zulu& mine = copy.get<ScriptComponent>().GetScript<Zulu>();
    EXPECT_EQ(mine.duration, 0.5);
    // The copied script must point at the new entity; with the source as owner it would act on the
    // wrong one.
    EXPECT_EQ(&mine.owner(), &copy);
    // Changing the copy to 9 while the source stays at 0.5 shows that they share no instance.
    mine.duration = 9;
    EXPECT_EQ(source.get<ScriptComponent>().GetScript<Zulu>().duration, 0.5);
}

TEST(ScriptTest, ExitRunsOnceBeforeTheScriptsGo) {
    Entity e;
    e.info().name = "Emoter";
    readScripts(e, R"({"scriptvec": [{"ScriptName": "FixtureZulu"}, {"ScriptName": "FixtureAlpha"}]})");
    // The store is shared by every Alpha in the process, so the test compares with the size before
    // the clear, not with a fixed number.
    const std::size_t stored = ComponentStore<Alpha>::items().size();
    scriptLog().clear();
    e.clear(false);
    // Both exits come before the first destroy, so a script can still find its neighbours while it
    // exits.
    EXPECT_EQ(scriptLog(), (std::vector<std::string>{"Exit FixtureAlpha", "Exit FixtureZulu", "destroy FixtureAlpha",
                                                     "destroy FixtureZulu"}));
    EXPECT_FALSE(e.has<ScriptComponent>());
    EXPECT_EQ(ComponentStore<Alpha>::items().size(), stored - 1);

    // A component made only by its scripts goes cleanly too.
    Entity f;
    // This entity does not go through readScripts, so the names are registered here before
    // addScript looks one up.
    registerFixtureScripts();
    ScriptComponent& only = f.add<ScriptComponent>();
    only.addScript("FixtureAlpha");
    // Gives back the count taken by add; the script's own count remains, so the component stays
    // until clear.
    f.remove<ScriptComponent>();
    EXPECT_TRUE(f.has<ScriptComponent>()) << "the script still holds it";
    scriptLog().clear();
    f.clear(false);
    EXPECT_EQ(scriptLog(), (std::vector<std::string>{"Exit FixtureAlpha", "destroy FixtureAlpha"}));
}

TEST(ScriptDeathTest, AskingForAScriptTheEntityLacksStops) {
    // The threadsafe style runs the child by starting the test binary afresh instead of continuing
    // from a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // EXPECT_DEATH matches its text against standard error only, so the child first points
    // standard output there.
    EXPECT_DEATH(
        {
            dup2(2, 1);
            Entity e;
            e.add<ScriptComponent>().GetScript<TestScript>();
        },
        "Script Not Found");
}
