/*
 * Checks how components and colours are read from JSON and written back, above all that a member
 * of the wrong type leaves the old value standing instead of failing the read. Two routes lead
 * into a component: its entry on an entity that already holds it, or the registry, which finds the
 * type by its "componentname" and adds it while reading. The round trip joins both directions,
 * from an entity to text and into a second entity.
 */
#include <gtest/gtest.h>

#include "core/JsonRead.h"
#include "ecs/ComponentRegistry.h"
#include "ecs/EntityInfo.h"
#include "ecs/Transform.h"
#include "level/Hierarchy.h"
#include "level/ObjectFactory.h"
#include "support/FixtureComponents.h"

namespace {
// A text that fails to parse is only recorded as a failure, since a function returning a value
// cannot use ASSERT; the caller goes on with whatever v holds.
Json::Value parse(const std::string& text) {
    Json::Value v;
    EXPECT_TRUE(json::parseText(text, v)) << text;
    return v;
}

// Reads `text` through the registry, as the file loaders do.
void readByName(Entity& e, const std::string& text) {
    Json::Value v = parse(text);
    const WrapComponent::Concept* wrap = ComponentRegistry::instance().find(v["componentname"].asString());
    // Leaves only this helper when the name is unknown; the calling test runs on.
    ASSERT_NE(wrap, nullptr);
    wrap->add(e, &v);
}
}  // namespace

TEST(ComponentJsonTest, MembersAreTakenOnlyWhenTheirTypeFits) {
    struct Case {
        const char* json;
        Vec4 trans;
        float speed;
        Vec4 sca;
    };
    // Three nonzero members, so one reset to zero by a read would show. With x given as 5, the
    // result must be {5, 2, 3, 0}.
    const Vec4 start{1, 2, 3, 0};
    const Case cases[] = {
        {R"({"trans": {"x": 5}})", {5, 2, 3, 0}, 1.0f, {1, 1, 0, 0}},
        {R"({"speed": "fast"})", start, 1.0f, {1, 1, 0, 0}},
        {R"({"speed": 3})", start, 3.0f, {1, 1, 0, 0}},
        {R"({"speed": 2.5, "trans": 7})", start, 2.5f, {1, 1, 0, 0}},
        {R"({"trans": {"x": "a", "y": true, "z": null, "w": 8}})", {1, 2, 3, 8}, 1.0f, {1, 1, 0, 0}},
        {R"({"sca": [4, 4], "speed": true})", start, 1.0f, {1, 1, 0, 0}},
        {R"({"sca": {"y": -2.25}, "trans": {}})", start, 1.0f, {1, -2.25f, 0, 0}},
        {R"([1, 2, 3])", start, 1.0f, {1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        // A new entity for each case: speed and sca are never set here, so their expected 1 and
        // {1, 1, 0, 0} are what a new Transform holds.
        Entity e;
        Transform& t = e.add<Transform>();
        t.trans = start;
        e.entry(componentTypeId<Transform>())->read(parse(c.json));
        EXPECT_EQ(t.trans, c.trans) << c.json;
        EXPECT_EQ(t.speed, c.speed) << c.json;
        EXPECT_EQ(t.sca, c.sca) << c.json;
    }
}

TEST(ComponentJsonTest, IntegerFieldsTakeOnlyExact32BitNumbers) {
    struct Case {
        const char* json;
        int32_t expected;
    };
    // 12 is the size a new FixtureText starts with, so it marks a refused number. 800.0 is whole
    // and taken; 2147483648 is one past the largest int32_t and refused, while -2147483648 just
    // fits.
    const Case cases[] = {
        {R"({"size": 800})", 800},
        {R"({"size": 800.0})", 800},
        {R"({"size": 800.5})", 12},
        {R"({"size": 2147483648})", 12},
        {R"({"size": -2147483648})", INT32_MIN},
        {R"({"size": true})", 12},
        {R"({"size": "9"})", 12},
        {R"({"size": 1e400})", 12},
    };
    for (const Case& c : cases) {
        Entity e;
        FixtureText& t = e.add<FixtureText>();
        Json::Value v;
        if (!json::parseText(c.json, v, json::ParseReport::Silent)) continue;  // 1e400 may not parse at all
        e.entry(componentTypeId<FixtureText>())->read(v);
        EXPECT_EQ(t.size, c.expected) << c.json;
    }
}

TEST(ComponentJsonTest, WrittenComponentsReadBackToTheSameValues) {
    // Must come before readByName, which looks the fixture types up by name.
    registerFixtureComponents();
    Entity source;
    source.info().archetypeName = "Crate";
    Transform& t = source.add<Transform>();
    t.trans = {1.5f, -2.25f, 0.3f, 7};
    t.rot = 0.1f;
    t.sca = {13.5f, 20, 0, 0};
    t.vel = {0.6f, 0.8f, 0, 1};
    t.speed = 3.7f;
    RelativeTransform& r = source.add<RelativeTransform>();
    r.reltrans = {-1, 2, -3, 0};
    r.relrot = 0.75f;
    r.relsca = {2, 2, 0, 0};
    FixtureText& text = source.add<FixtureText>();
    // Hand-edited names may hold any bytes, UTF-8 or not; they come back as they were.
    text.text = "line`two \xc3\xa9 \xff\xfe";
    text.size = -4;
    text.scale = 0.3f;

    Json::Value list(Json::arrayValue);
    source.writeComponents(list);
    // Through text, as the archetype files go.
    Json::Value back = parse(json::write(list));
    // EntityInfo, Transform, RelativeTransform and FixtureText: Transform is written once although
    // FixtureText holds it too.
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back[0]["componentname"].asString(), "EntityInfo");
    EXPECT_EQ(back[1]["componentname"].asString(), "Transform");
    const std::string transform = json::write(back[1]);
    // This is trans.z, the last member of its object, so no comma follows. Widened to double, 0.3f
    // would print as about 0.300000012.
    EXPECT_NE(transform.find(" 0.3\n"), std::string::npos) << "floats are written short: " << transform;

    Entity copy;
    for (const Json::Value& v : back) readByName(copy, json::write(v));
    EXPECT_EQ(copy.info().archetypeName, "Crate");
    // The name is rebuilt from the archetype name and the copy's own id, not taken from the
    // source.
    EXPECT_EQ(copy.info().name, "Crate" + std::to_string(copy.info().handle.id));
    const Transform& u = copy.get<Transform>();
    // Exact comparison on purpose: the short text must still parse to the very same float.
    EXPECT_EQ(u.trans, t.trans);
    EXPECT_EQ(u.rot, t.rot);
    EXPECT_EQ(u.sca, t.sca);
    EXPECT_EQ(u.vel, t.vel);
    EXPECT_EQ(u.speed, t.speed);
    const RelativeTransform& q = copy.get<RelativeTransform>();
    EXPECT_EQ(q.reltrans, r.reltrans);
    EXPECT_EQ(q.relrot, r.relrot);
    EXPECT_EQ(q.relsca, r.relsca);
    EXPECT_EQ(copy.get<FixtureText>().text, text.text);
    EXPECT_EQ(copy.get<FixtureText>().size, -4);
    EXPECT_EQ(copy.get<FixtureText>().scale, 0.3f);
}

TEST(ComponentJsonTest, AnEntityInfoWithoutArchetypeNameStillRenamesTheEntity) {
    Entity e;
    e.info().archetypeName = "Player";
    readByName(e, R"({"componentname": "EntityInfo"})");
    EXPECT_EQ(e.info().name, "Player" + std::to_string(e.info().handle.id));
    // A number is no archetype name, so "Player" stays.
    readByName(e, R"({"componentname": "EntityInfo", "archetypename": 5})");
    EXPECT_EQ(e.info().archetypeName, "Player");
}

TEST(ComponentJsonTest, ColoursAreReadMemberByMember) {
    Colour c{0.5f, 0.5f, 0.5f, 0.5f};
    // True means the key held an object, even though "a" is unusable and keeps its 0.5.
    EXPECT_TRUE(json::readColour(parse(R"({"color": {"r": 1, "a": "x"}})"), "color", c));
    EXPECT_EQ(c, (Colour{1, 0.5f, 0.5f, 0.5f}));
    EXPECT_FALSE(json::readColour(parse(R"({"color": "red"})"), "color", c));
    Json::Value written = json::colourValue({0.1f, 0.2f, 0.3f, 1});
    Colour back;
    EXPECT_TRUE(json::readColour(parse(R"({"c": )" + json::write(written) + "}"), "c", back));
    EXPECT_EQ(back, (Colour{0.1f, 0.2f, 0.3f, 1}));
}
