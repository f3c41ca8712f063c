// Thousands of frames in which entities come and go in every pattern the
// game has: families made and torn down, exits that queue their own
// relatives, parents destroyed before their children, one child removed or
// replaced, carried entities destroyed under the cursor or dropped with their
// subtree, requests made with handles of entities long gone. The pool hands
// a freed entity's memory to the next entity at once, so a reference that is
// not checked silently works on somebody else; every frame the test checks
// that nothing of the kind happened, and a ledger per id proves that no
// entity disappears without somebody having asked for it.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "graphics/FontComponent.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "level/Levels.h"
#include "support/ScratchFolder.h"
#include "support/GameWorld.h"
#include "ui/MouseBehaviour.h"
#include "ui/Picking.h"

namespace {
// What happened to each id: made, asked for (while it lived) and destroyed.
struct Ledger {
    struct Record {
        int made = 0, asked = 0, destroyed = 0;
        bool askedBeforeDestroyed = true;
    };
    std::map<int32_t, Record> records;
    int unasked = 0;  // destructions nobody asked for

    void ask(const EntityHandle& h) {
        if (alive(h)) ++records[h.id].asked;
    }
    void destroyed(int32_t id) {
        Record& r = records[id];
        ++r.destroyed;
        if (r.asked == 0) {
            r.askedBeforeDestroyed = false;
            ++unasked;
        }
    }
};

Ledger& ledger() {
    static Ledger l;
    return l;
}

// The one way the fixture asks for a destruction: noted, then queued in the
// entity's own scene. A stale handle is queued too (the flush must ignore
// it), but it asks for nothing.
void request(const EntityHandle& h) {
    ledger().ask(h);
    if (h.scene) h.scene->queueDestroy(h);
}

// Every entity of the fixture carries one: its relatives to queue when it
// goes, where it was last seen, and the note of its destruction.
class ChurnLedger : public Component<ChurnLedger, Transform> {
public:
    static constexpr int kFixtureSlot = 3;
    static constexpr std::string_view kName = "ChurnLedger";
    explicit ChurnLedger(Entity& owner) : Component(owner), id_(owner.info().handle.id) {}
    ~ChurnLedger() { ledger().destroyed(id_); }

    std::vector<EntityHandle> kin;  // queued by the exit, each checked first
    Vec4 lastSeen;
    bool moved = true;  // carried or following at the last check

    void exit() {
        for (const EntityHandle& h : kin)
            if (alive(h)) request(h);
    }

private:
    int32_t id_;
};

// Asks for the entity and everything its groups reach, as the hierarchy's
// own queueing does, before the hierarchy is told to.
void askSubtree(Entity& e) {
    if (e.has<ParentComponent>())
        for (auto& [name, group] : e.get<ParentComponent>().groups())
            for (ChildComponent* c : group)
                if (c) askSubtree(c->owner());
    ledger().ask(e.info().handle);
}

class Churn {
public:
    Churn() : world("LW") {
        folder.write("Data/Layer/layer.json", R"({"Layer": [{"Layername": "Objects", "Layerorder": 0},
            {"Layername": "Menu", "Layerorder": 1}, {"Layername": "UIDisplay", "Layerorder": 2},
            {"Layername": "Top", "Layerorder": 3}]})");
        graphics = std::make_unique<GraphicsClass>();
        Service<GraphicsClass>::install(graphics.get());
        world.start();
        scene = &world.current().addScene("Churn");
        scene->active = true;
        mouse = &createEntity("Fac_Default", true, "mouse").get();
        mouse->add<MouseBehaviour>();
        ui::setMouse(mouse);
    }
    ~Churn() {
        ui::setMouse(nullptr);
        // The level goes before the renderer its pictures are filed in.
        Levels::instance().currentLevel->destroyAllEntities();
        Service<GraphicsClass>::install(nullptr);
    }

    Entity& make(const std::string& name, bool withSprite, bool withText) {
        Entity& e = createEntityIn(*scene, name).get();
        ++ledger().records[e.info().handle.id].made;
        ChurnLedger& l = e.add<ChurnLedger>();
        const int32_t id = e.info().handle.id;
        e.get<Transform>().trans = {float(id % 97), float(id % 89), 0, 0};
        l.lastSeen = e.get<Transform>().trans;
        if (withSprite) e.add<Sprite>();
        if (withText) {
            Json::Value records;
            records["textdetails"]["0"]["text"] = name;
            e.add<FontComponent>().read(records);
        }
        tracked.push_back(e.info().handle);
        return e;
    }

    // A parent with one to three children in one of two groups, sometimes a
    // grandchild; children's exits queue their parent or a sibling, a
    // parent's exit sometimes its first child.
    void makeFamily() {
        Entity& parent = make("parent", true, chance(2));
        const int children = 1 + int(rng() % 3);
        std::vector<EntityHandle> kids;
        for (int i = 0; i < children; ++i) {
            Entity& child = make("child", chance(4) != 0, chance(3) == 0);
            attachChild(parent, child, chance(2) ? "Panel" : "Canvas");
            child.get<RelativeTransform>().relsca = {1, 1, 0, 0};
            if (chance(3) == 0) child.get<ChurnLedger>().kin.push_back(parent.info().handle);
            if (!kids.empty() && chance(3) == 0) child.get<ChurnLedger>().kin.push_back(kids.back());
            if (chance(4) == 0) attachChild(child, make("grandchild", true, false), "Panel");
            kids.push_back(child.info().handle);
        }
        if (chance(3) == 0) parent.get<ChurnLedger>().kin.push_back(kids.front());
        parent.initComponents();
    }

    // A live tracked entity at random, or null; the dead are dropped on the way.
    Entity* pick(bool rootsOnly = false) {
        std::erase_if(tracked, [this](const EntityHandle& h) {
            if (alive(h)) return false;
            graveyard.push_back(h);
            return true;
        });
        if (graveyard.size() > 64) graveyard.erase(graveyard.begin(), graveyard.begin() + 32);
        for (int tries = 0; tries < 8 && !tracked.empty(); ++tries) {
            Entity& e = *tracked[rng() % tracked.size()].entity;
            if (rootsOnly && e.has<ChildComponent>() && e.get<ChildComponent>().parentEntity()) continue;
            return &e;
        }
        return nullptr;
    }
    Entity* pickParent() {
        for (int tries = 0; tries < 8; ++tries)
            if (Entity* e = pick(); e && e->has<ParentComponent>()) return e;
        return nullptr;
    }

    void act() {
        MouseBehaviour& carry = mouse->get<MouseBehaviour>();
        switch (rng() % 11) {
            case 0:  // anybody, parents before their children included
            case 1:
                if (Entity* e = pick()) request(e->info().handle);
                break;
            case 2: {  // two at once, the first's exit asking for the second again
                Entity& a = make("pairA", false, false);
                Entity& b = make("pairB", chance(2) != 0, false);
                a.get<ChurnLedger>().kin.push_back(b.info().handle);
                request(a.info().handle);
                request(b.info().handle);
                break;
            }
            case 3:  // the cursor takes something up
                if (!carry.held())
                    if (Entity* e = pick(true)) carry.heldEntity = e->info().handle;
                break;
            case 4:  // the carried entity is destroyed under the cursor
                if (Entity* held = carry.held()) request(held->info().handle);
                break;
            case 5:  // the right click, or the camera taking the carry away
                if (Entity* held = carry.held()) {
                    askSubtree(*held);
                    if (chance(2))
                        ui::dropHeldEntity();
                    else
                        ui::dropCarried();
                }
                break;
            case 6:  // one child out of its group
                if (Entity* p = pickParent()) {
                    for (auto& [name, group] : p->get<ParentComponent>().groups()) {
                        if (group.empty()) continue;
                        Entity& child = group[rng() % group.size()]->owner();
                        askSubtree(child);
                        EXPECT_TRUE(p->get<ParentComponent>().removeChild(name, child));
                        break;
                    }
                }
                break;
            case 7:  // one child replaced by a newcomer
                if (Entity* p = pickParent()) {
                    for (auto& [name, group] : p->get<ParentComponent>().groups()) {
                        if (group.empty()) continue;
                        const std::size_t at = rng() % group.size();
                        askSubtree(group[at]->owner());
                        Entity& newcomer = make("replacement", true, chance(2) != 0);
                        EXPECT_NE(p->get<ParentComponent>().replaceChild(name, at, newcomer), nullptr);
                        newcomer.initComponents();
                        break;
                    }
                }
                break;
            case 8:  // a whole family's children
                if (Entity* p = pickParent()) {
                    for (auto& [name, group] : p->get<ParentComponent>().groups())
                        for (ChildComponent* c : group)
                            if (c) askSubtree(c->owner());
                    p->get<ParentComponent>().destroyChildren();
                }
                break;
            case 9:  // a stale handle: the flush must leave whoever took its memory alone
                if (!graveyard.empty()) request(graveyard[rng() % graveyard.size()]);
                break;
            case 10:  // a tree moves between layers
                if (Entity* e = pick(true)) graphics->setLayerTree(*e, chance(2) ? "Menu" : "Top", 0.0f);
                break;
        }
    }

    void frame() {
        const int families = int(rng() % 3);
        for (int i = 0; i < families; ++i) makeFamily();
        // More goes the more there is, so the crowd settles at about a hundred.
        const int actions = 1 + int(rng() % 3) + int(tracked.size() / 24);
        for (int i = 0; i < actions; ++i) act();
        cursor = {float(rng() % 100) - 50.0f, float(rng() % 60) - 30.0f, 0};
        ui::cursorMessage(platform::MessageKind::MouseMove, cursor);
        world.frame();
        stepAllSprites();
        ui::cursorMessage(platform::MessageKind::MouseMove, cursor);
    }

    // What must hold after every frame; the first few faults are reported.
    void check(int frameNumber) {
        MouseBehaviour& carry = mouse->get<MouseBehaviour>();
        std::set<int32_t> pending;
        for (const EntityHandle& h : scene->destroyQueue) pending.insert(h.id);
        for (Entity& e : scene->entities) {
            const int32_t id = e.info().handle.id;
            Transform& t = e.get<Transform>();
            ChurnLedger& l = e.get<ChurnLedger>();
            Entity* parent = e.has<ChildComponent>() ? e.get<ChildComponent>().parentEntity() : nullptr;
            const bool held = &e == carry.held();
            if (held) {
                fault(frameNumber, t.trans.x == cursor.x && t.trans.y == cursor.y, "the carry is off the cursor", id);
            } else if (!parent) {
                // Nothing moves a root or an orphan (once the frame its
                // parent went is over): a stale carry or a stale parent link
                // would.
                fault(frameNumber, l.moved || t.trans == l.lastSeen, "an entity nobody moves has moved", id);
            } else {
                const Vec4& p = parent->get<Transform>().trans;
                fault(frameNumber, t.trans.x == p.x && t.trans.y == p.y, "a child is not with its parent", id);
                // A child whose parent lives is in one of its groups, unless
                // it is on its way out.
                bool listed = false;
                for (auto& [name, group] : parent->get<ParentComponent>().groups())
                    for (ChildComponent* c : group) listed = listed || (c && &c->owner() == &e);
                fault(frameNumber, listed || pending.count(id), "a live child is missing from its group", id);
            }
            l.lastSeen = t.trans;
            l.moved = held || parent;
            if (e.has<ParentComponent>())
                for (auto& [name, group] : e.get<ParentComponent>().groups())
                    for (ChildComponent* c : group)
                        fault(frameNumber, c && c->parentEntity() == &e, "a group holds a gone or foreign child", id);
            // Asked for while it lived, so it goes at the latest in the next flush.
            const Ledger::Record& r = ledger().records[id];
            fault(frameNumber, r.asked == 0 || pending.count(id), "a request was lost", id);
        }
        fault(frameNumber, ledger().unasked == 0, "an entity went that nobody asked for", -1);
        fault(frameNumber, Sprite::all().size() == ComponentStore<Sprite>::items().size(), "the sprite list lost count",
              -1);
        fault(frameNumber, FontComponent::all().size() == ComponentStore<FontComponent>::items().size(),
              "the text list lost count", -1);
        std::size_t filed = 0;
        for (auto& [name, layer] : graphics->layers())
            for (auto& [s, bucket] : layer.buckets) filed += bucket.sprites.size();
        std::size_t sprites = 0;
        for (Sprite& s : ComponentStore<Sprite>::items()) sprites += s.layerName.empty() ? 0 : 1;
        fault(frameNumber, filed == sprites, "a layer bucket lost count", -1);
    }

    void fault(int frameNumber, bool ok, const char* what, int32_t id) {
        if (ok || ++faults > 5) return;
        ADD_FAILURE() << "frame " << frameNumber << ": " << what << " (id " << id << ")";
    }

    bool chance(int n) { return rng() % unsigned(n) == 0; }

    ScratchFolder folder;
    LevelWorld world;
    std::unique_ptr<GraphicsClass> graphics;
    Scene* scene = nullptr;
    Entity* mouse = nullptr;
    std::mt19937 rng{13};
    Vec3 cursor;
    std::vector<EntityHandle> tracked, graveyard;
    int faults = 0;
};
}  // namespace

TEST(EntityChurnTest, TenThousandFramesOfComingAndGoingTouchNothingThatWasNotAskedFor) {
    Churn churn;
    testing::internal::CaptureStdout();
    int made = 0;
    for (int frame = 1; frame <= 10000; ++frame) {
        churn.frame();
        churn.check(frame);
        if (frame == 5000) made = int(ledger().records.size());
    }
    // No more requests: what is still asked for goes, then the books must balance.
    for (int frame = 0; frame < 20 && !churn.scene->destroyQueue.empty(); ++frame) churn.world.frame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no layer, text or scene was ever missing";
    EXPECT_TRUE(churn.scene->destroyQueue.empty());
    EXPECT_EQ(churn.faults, 0);

    int destroyed = 0, askedFor = 0;
    for (const auto& [id, r] : ledger().records) {
        EXPECT_EQ(r.made, 1) << id;
        EXPECT_LE(r.destroyed, 1) << id;
        EXPECT_TRUE(r.askedBeforeDestroyed) << id;
        if (r.asked > 0) {
            ++askedFor;
            EXPECT_EQ(r.destroyed, 1) << id << " was asked for and never went";
        }
        destroyed += r.destroyed;
    }
    EXPECT_EQ(destroyed, askedFor);
    EXPECT_EQ(ledger().unasked, 0);
    // The run really churned: thousands made and gone, in every pattern.
    EXPECT_GT(made, 5000);
    EXPECT_GT(destroyed, 10000);
    EXPECT_EQ(std::size_t(int(ledger().records.size()) - destroyed), churn.scene->entities.size());
}
