/*
 * Drives a component through one static list of fields: JSON goes in, JSON comes out, and an
 * entity is copied, with the list deciding which members take part. The component tests reach read
 * and write through the entity's entry for the type, then compare whole objects as tuples, so a
 * change to an unexpected member fails as well. The last test lists the fields of a plain struct
 * and writes them by view, with use bits of its own.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "core/FieldList.h"
#include "core/JsonRead.h"
#include "ecs/Component.h"
#include "ecs/EntityInfo.h"

namespace {
// One field of every kind, read, written and copied only through its list,
// plus one member the list leaves out.
class FieldFixture : public Component<FieldFixture> {
public:
    static constexpr int kFixtureSlot = 3;
    static constexpr std::string_view kName = "FieldFixture";
    explicit FieldFixture(Entity& owner) : Component(owner) {}

    bool flag = false;
    int32_t count = 7;
    uint32_t mask = 9;
    float scale = 1.0f;
    double time = 0.5;
    std::string label = "none";
    Vec4 where{1, 2, 3, 4};
    Colour tint{0.5f, 0.5f, 0.5f, 0.5f};
    std::vector<std::string> names{"a"};
    double ratio = 1.0;      // kept as a float in files
    float savedOnly = 2.0f;  // written and copied, never read back
    int32_t notCopied = 3;   // read and written, never copied
    int32_t unlisted = 0;

    // A field given no use mask is read, written and copied; a mask names the uses that remain.
    // The template argument on ratio_ sets the kind used in files apart from the member's type:
    // 0.1 read into that double becomes double(0.1f).
    static constexpr auto kFields = fieldList(
        field("flag_", &FieldFixture::flag), field("count_", &FieldFixture::count), field("mask_", &FieldFixture::mask),
        field("scale_", &FieldFixture::scale), field("time_", &FieldFixture::time),
        field("label_", &FieldFixture::label), field("where_", &FieldFixture::where),
        field("tint_", &FieldFixture::tint), field("names_", &FieldFixture::names),
        field<float>("ratio_", &FieldFixture::ratio), field("savedOnly_", &FieldFixture::savedOnly, kWrite | kCopy),
        field("notCopied_", &FieldFixture::notCopied, kRead | kWrite));
};

// The tuple holds references, so it must not outlive the fixture, and the comparison is exact even
// for floats. A member added to the fixture must be added here too, or the tests overlook it;
// unlisted is included to prove that the list leaves it alone.
auto state(const FieldFixture& f) {
    return std::tie(f.flag, f.count, f.mask, f.scale, f.time, f.label, f.where, f.tint, f.names, f.ratio, f.savedOnly,
                    f.notCopied, f.unlisted);
}

// The lookup is dereferenced unchecked: the entity must already have its FieldFixture.
ComponentEntry record(Entity& e) { return *e.entry(componentTypeId<FieldFixture>()); }

// A text that does not parse fails the test but does not stop it, since a function returning a
// value cannot use ASSERT_TRUE.
Json::Value parse(const std::string& text) {
    Json::Value v;
    EXPECT_TRUE(json::parseText(text, v)) << text;
    return v;
}
}  // namespace

TEST(FieldListTest, ReadTakesAListedKeyOnlyWhenItsKindFits) {
    struct Case {
        const char* json;
        void (*expect)(FieldFixture&);  // what the read changes on a new fixture
    };
    // An empty lambda means the input is ignored and the defaults stand. A whole number may be
    // spelt 800.0, but 800.5 is no integer; 4294967295 is the largest uint32_t and one more is
    // refused, not wrapped. An object for where_ or tint_ changes just the parts it names with a
    // number: {"y": 9} turns 1, 2, 3, 4 into 1, 9, 3, 4.
    const Case cases[] = {
        {R"({})", [](FieldFixture&) {}},
        {R"([true, 5])", [](FieldFixture&) {}},
        {R"({"flag_": true})", [](FieldFixture& f) { f.flag = true; }},
        {R"({"flag_": 1})", [](FieldFixture&) {}},
        {R"({"count_": 800.0})", [](FieldFixture& f) { f.count = 800; }},
        {R"({"count_": 800.5, "label_": 5})", [](FieldFixture&) {}},
        {R"({"count_": true})", [](FieldFixture&) {}},
        {R"({"mask_": 4294967295})", [](FieldFixture& f) { f.mask = 4294967295u; }},
        {R"({"mask_": 3.0})", [](FieldFixture& f) { f.mask = 3; }},
        {R"({"mask_": -1})", [](FieldFixture&) {}},
        {R"({"mask_": 4294967296})", [](FieldFixture&) {}},
        {R"({"scale_": 3, "time_": 0.1})", [](FieldFixture& f) { f.scale = 3.0f, f.time = 0.1; }},
        {R"({"scale_": "3", "time_": false})", [](FieldFixture&) {}},
        {R"({"label_": "x"})", [](FieldFixture& f) { f.label = "x"; }},
        {R"({"where_": {"y": 9, "w": "no", "z": null}})", [](FieldFixture& f) { f.where.y = 9; }},
        {R"({"where_": [9, 9, 9, 9]})", [](FieldFixture&) {}},
        {R"({"tint_": {"a": 1, "r": true}})", [](FieldFixture& f) { f.tint.a = 1; }},
        {R"({"names_": {"0": "p", "1": 5, "2": "q"}})",
         [](FieldFixture& f) {
             // The list is replaced, not added to, so the default "a" goes. The number under "1"
             // is dropped and "q" closes the gap, moving from key 2 to index 1.
             f.names = {"p", "q"};
         }},
        {R"({"names_": {}})", [](FieldFixture& f) { f.names.clear(); }},
        {R"({"names_": ["p"]})", [](FieldFixture&) {}},
        {R"({"ratio_": 0.1})", [](FieldFixture& f) { f.ratio = double(0.1f); }},
        {R"({"savedOnly_": 5, "notCopied_": 5, "unlisted": 5})", [](FieldFixture& f) { f.notCopied = 5; }},
    };
    for (const Case& c : cases) {
        // Both entities are new in each pass, so nothing read for one case can hide a failure in
        // the next.
        Entity e, expected;
        e.add<FieldFixture>();
        record(e).read(parse(c.json));
        c.expect(expected.add<FieldFixture>());
        EXPECT_TRUE(state(e.get<FieldFixture>()) == state(expected.get<FieldFixture>())) << c.json;
    }
}

// The values differ from the defaults, so a field that is not written or not read back shows up in
// the comparison at the end.
TEST(FieldListTest, WriteGivesEveryWrittenFieldInItsKindAndReadsBack) {
    Entity e;
    FieldFixture& f = e.add<FieldFixture>();
    f.flag = true;
    f.count = -4;
    f.mask = 4000000000u;
    f.scale = 0.3f;
    // A third has no finite decimal form, so the text shows how many digits each kind keeps: 15
    // for the double here, 8 for ratio_, which goes through a float.
    f.time = 1.0 / 3;
    f.label = "Platform 2";
    f.where = {1.5f, -2, 0, 7};
    f.tint = {1, 0, 0.25f, 1};
    f.names = {"Kiosk", "Cafe"};
    f.ratio = 1.0 / 3;
    f.savedOnly = 6;
    f.notCopied = 8;
    f.unlisted = 9;
    Json::Value written;
    // Besides the listed fields the record carries componentname. The keys come out sorted by
    // name, not in the order of the list, because a JsonCpp object keeps its members sorted.
    record(e).write(written);
    // Floats are written short, doubles in full, the double kept as a float short.
    EXPECT_EQ(json::write(written), R"({
    "componentname" : "FieldFixture",
    "count_" : -4,
    "flag_" : true,
    "label_" : "Platform 2",
    "mask_" : 4000000000,
    "names_" : 
    {
        "0" : "Kiosk",
        "1" : "Cafe"
    },
    "notCopied_" : 8,
    "ratio_" : 0.33333334,
    "savedOnly_" : 6.0,
    "scale_" : 0.3,
    "time_" : 0.333333333333333,
    "tint_" : 
    {
        "a" : 1.0,
        "b" : 0.25,
        "g" : 0.0,
        "r" : 1.0
    },
    "where_" : 
    {
        "w" : 7.0,
        "x" : 1.5,
        "y" : -2.0,
        "z" : 0.0
    }
})");

    Entity fresh;
    FieldFixture& back = fresh.add<FieldFixture>();
    record(fresh).read(parse(json::write(written)));
    EXPECT_EQ(back.savedOnly, 2.0f) << "never read back";
    EXPECT_EQ(back.unlisted, 0);
    EXPECT_EQ(back.ratio, double(1.0f / 3));
    EXPECT_EQ(back.time, 0.333333333333333);
    // These four members cannot survive the trip through the file and were checked above. Setting
    // them equal lets the last line compare the other nine at once.
    back.savedOnly = f.savedOnly;
    back.unlisted = f.unlisted;
    back.ratio = f.ratio;
    back.time = f.time;
    EXPECT_TRUE(state(back) == state(f));
}

// The two members that must not travel get values other than their defaults in the source, so the
// 3 and 0 found in the copy are its own.
TEST(FieldListTest, CopyTakesTheCopiedFieldsAndNothingElse) {
    Entity source;
    FieldFixture& f = source.add<FieldFixture>();
    f.count = 11;
    f.where = {5, 6, 7, 8};
    f.names = {"x", "y"};
    f.ratio = 0.125;
    f.savedOnly = 6;
    f.notCopied = 8;
    f.unlisted = 9;
    Entity copy;
    copy.copyFrom(source);
    FieldFixture& c = copy.get<FieldFixture>();
    EXPECT_EQ(c.notCopied, 3);
    EXPECT_EQ(c.unlisted, 0);
    c.notCopied = f.notCopied;
    c.unlisted = f.unlisted;
    EXPECT_TRUE(state(c) == state(f));
    EXPECT_EQ(&c.owner(), &copy) << "the copy keeps its own owner";
}

// A record written to several places from one list: each view holds the
// fields marked for it, under the one key, and a range travels with its field.
namespace {
// Views are single bits from kFirstView upwards, so they can be joined with each other and with
// kRead or kOptional in one mask.
constexpr unsigned kFile = kFirstView, kReport = kFirstView << 1;
// kept belongs to one view, counted to the other and both to the two of them; only kept has a
// range, 1 to 9.
struct Record {
    int32_t kept = 4, counted = 5, both = 6;
    static constexpr auto kFields =
        fieldList(fieldIn("kept", &Record::kept, 1, 9, kRead | kFile), field("counted", &Record::counted, kReport),
                  field("both", &Record::both, kFile | kReport | kOptional));
};
}  // namespace

TEST(FieldListTest, EachViewWritesTheFieldsMarkedForItAndNoOther) {
    const Record r;
    // Starts from an empty object, not null, to compare equal to a parsed one. With two views
    // joined, a field is written if it is marked for either, so "both" still appears once.
    auto keysIn = [&](unsigned view) {
        Json::Value out(Json::objectValue);
        writeFieldsIn(r, out, view);
        return out;
    };
    EXPECT_EQ(keysIn(kFile), parse(R"({"kept": 4, "both": 6})"));
    EXPECT_EQ(keysIn(kReport), parse(R"({"counted": 5, "both": 6})"));
    EXPECT_EQ(keysIn(kFile | kReport), parse(R"({"kept": 4, "counted": 5, "both": 6})"));
    // The binding needs one name per field: a field added to Record stops this line from compiling
    // until it is named here.
    const auto& [kept, counted, both] = Record::kFields;
    EXPECT_EQ(std::pair(kept.low, kept.high), std::pair(1.0, 9.0));
    EXPECT_EQ(counted.low, -kAnyNumber) << "a field without a range takes any number";
    EXPECT_TRUE(both.use & kOptional);

    // The lenient reader of the game's data takes what the kinds allow: the
    // range is for the strict readers.
    Record read;
    readFields(read, parse(R"({"kept": 40})"));
    EXPECT_EQ(read.kept, 40);
}
