/*
 * Exercises scene loading, spawning, waking order, destruction during creation, transforms and
 * object searches on a live World. The fixture registers the behaviour types with their execution
 * order and installs a loader that creates one object named after the scene index, so a test can
 * tell which scene is loaded. Tagged carries plain and reference fields for the copy test and
 * reports its OnCreate calls through a shared static log. That log points at a vector local to a
 * test, so the test clears the pointer before it ends.
 */
#include "engine/core/Engine.h"
#include "engine/core/FieldCopy.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class Tagged : public Behaviour {
public:
    int value = 0;
    Ref<SceneObject> other;
    Ref<Tagged> sibling;
    std::vector<Ref<SceneObject>> list;
    static inline std::vector<std::string>* createdLog = nullptr;
    // Presents the value, the single references and the reference list, which the spawn test
    // expects to find carried over to the copy.
    void VisitFields(FieldVisitor& v) override {
        v.Field("value", value);
        v.Field("other", other);
        v.Field("sibling", sibling);
        v.Field("list", list);
    }
    void OnCreate() override {
        if (createdLog) createdLog->push_back(sceneObject().name());
    }
};

// Behaves just like Tagged; it is a separate type so that the registry can give it its own
// execution order.
class Early : public Tagged {};

struct SceneTest : ::testing::Test {
    void SetUp() override {
        TypeRegistry::instance().Add<Tagged>("Tagged");
        TypeRegistry::instance().Add<Early>("Early").Order(-100);
        // The 2 passed last sizes the build list: indexes 0 and 1 load, and 5 is refused before
        // the loader is called.
        world.SetSceneLoader(
            [this](World& w, Scene&, int index) {
                ++loads;
                w.CreateObject("scene" + std::to_string(index));
                return true;
            },
            2);
    }
    World world;
    int loads = 0;
};

TEST_F(SceneTest, ReloadDestroysSceneObjectsButKeepsMarkedOnes) {
    ASSERT_TRUE(world.LoadSceneNow(0));
    auto* keep = world.CreateObject("keep");
    auto* child = world.CreateObject("keepChild", keep);
    Ref<SceneObject> drop = world.CreateObject("drop");
    // The mark covers the child and not its former parent, which is why "keep" is gone after the
    // load while "keepChild" remains.
    world.SurviveSceneLoads(child); // detached to the root first
    EXPECT_EQ(child->parent(), nullptr);
    world.LoadScene(1);
    EXPECT_EQ(world.activeScene().buildIndex(), 0); // deferred to the next frame
    world.Step();
    EXPECT_EQ(world.activeScene().buildIndex(), 1);
    EXPECT_FALSE(drop);
    EXPECT_EQ(world.Find("keep"), nullptr);
    EXPECT_NE(world.Find("keepChild"), nullptr);
    EXPECT_NE(world.Find("scene1"), nullptr);
    EXPECT_EQ(world.Find("scene0"), nullptr);
    // One call came from LoadSceneNow and one from the deferred load that the step carried out.
    EXPECT_EQ(loads, 2);
}

TEST_F(SceneTest, LoadOutsideTheBuildListIsRefused) {
    LogCapture log;
    world.LoadScene(5);
    world.Step();
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(log.Errors(), 1);
}

TEST_F(SceneTest, SpawnCopiesFieldsAndRemapsInternalReferences) {
    auto* outside = world.CreateObject("outside");
    auto* root = world.CreateObject("root");
    auto* kid = world.CreateObject("kid", root);
    kid->transform().SetLocalPosition({1, 2, 3});
    auto* a = root->AddComponent<Tagged>();
    auto* b = kid->AddComponent<Tagged>();
    a->value = 7;
    a->other = kid;
    a->sibling = b;
    // Mixes a target outside the copied tree with one inside it, so both the kept and the remapped
    // case appear in one list.
    a->list = {Ref<SceneObject>(outside), Ref<SceneObject>(kid)};

    SceneObject* copy = world.Spawn(*root, {5, 0, 0}, Quaternion::identity());
    auto* ca = copy->GetComponent<Tagged>();
    ASSERT_NE(ca, nullptr);
    SceneObject* ckid = copy->FindChild("kid");
    ASSERT_NE(ckid, nullptr);
    EXPECT_EQ(ca->value, 7);
    EXPECT_EQ(ca->other.get(), ckid);
    EXPECT_EQ(ca->sibling.get(), ckid->GetComponent<Tagged>());
    ASSERT_EQ(ca->list.size(), 2u);
    EXPECT_EQ(ca->list[0].get(), outside); // outside the copied tree: unchanged
    EXPECT_EQ(ca->list[1].get(), ckid);
    // The copy's root sits at x = 5 and the kid keeps its local x of 1, giving 6 in world space.
    EXPECT_FLOAT_EQ(ckid->transform().position().x, 6.0f);
}

TEST_F(SceneTest, TemplatesNeverWakeButTheirCopiesDo) {
    std::vector<std::string> created;
    Tagged::createdLog = &created;
    auto tmpl = world.CreateTemplate("prefab");
    tmpl->AddComponent<Tagged>();
    EXPECT_TRUE(created.empty());
    // The wake-up happens within Spawn itself, without a step, and the copy carries the template's
    // name.
    world.Spawn(*tmpl);
    EXPECT_EQ(created, (std::vector<std::string>{"prefab"}));
    Tagged::createdLog = nullptr;
}

TEST_F(SceneTest, BuildWakesInExecutionOrderThenSceneOrder) {
    std::vector<std::string> created;
    Tagged::createdLog = &created;
    {
        // While this object lives, new components are not woken. Its scope must close before the
        // log is checked, because the wake-ups run when it ends.
        World::Build build(world);
        world.CreateObject("first")->AddComponent<Tagged>();
        world.CreateObject("second")->AddComponent<Early>();
        world.CreateObject("third")->AddComponent<Tagged>();
        EXPECT_TRUE(created.empty());
    }
    // Early has order -100 and goes first although it was created second. The two Tagged
    // components share the default order, so creation order decides between them.
    EXPECT_EQ(created, (std::vector<std::string>{"second", "first", "third"}));
    Tagged::createdLog = nullptr;
}

// A manager copy that destroys itself when it wakes must never be enabled.
class SelfDestroying : public Behaviour {
public:
    static inline int enables = 0;
    // Asks for the destruction of its own object in the middle of the wake-up pass.
    void OnCreate() override { Destroy(&sceneObject()); }
    void OnActivate() override { ++enables; }
};

class Sibling : public Behaviour {
public:
    static inline int awakes = 0;
    void OnCreate() override { ++awakes; }
};

TEST_F(SceneTest, ObjectDestroyedAtCreationWakesNothingElse) {
    // Order -50 puts this OnCreate ahead of Sibling's, although Sibling is added first below.
    // Without it Sibling would wake before the object was destroyed.
    TypeRegistry::instance().Add<SelfDestroying>("SelfDestroying").Order(-50);
    {
        World::Build build(world);
        auto* sceneObj = world.CreateObject("dup");
        sceneObj->AddComponent<Sibling>();
        sceneObj->AddComponent<SelfDestroying>();
    }
    EXPECT_EQ(SelfDestroying::enables, 0);
    EXPECT_EQ(Sibling::awakes, 0);
    // The counters are checked before this step, so the wake-ups were already cancelled by then
    // and not merely cut short by the frame.
    world.Step();
    EXPECT_EQ(world.Find("dup"), nullptr);
}

TEST_F(SceneTest, TransformParentingKeepsWorldPlacementAndSearchesSkipInactive) {
    World world;
    auto* p = world.CreateObject("p");
    p->transform().SetPosition({10, 0, 0});
    p->transform().SetEulerAngles({0, 90, 0});
    auto* c = world.CreateObject("c");
    c->transform().SetPosition({10, 0, 5});
    // The parent is turned 90 degrees about Y, so its local +X points along world -Z. The child's
    // world offset of +5 in Z therefore becomes a local x of -5, while its world position stays
    // put.
    c->transform().SetParent(&p->transform());
    EXPECT_NEAR(c->transform().position().z, 5.0f, 1e-4f);
    EXPECT_NEAR(c->transform().localPosition().x, -5.0f, 1e-4f);
    c->transform().SetParent(nullptr);
    EXPECT_NEAR(c->transform().position().x, 10.0f, 1e-4f);
    EXPECT_EQ(c->parent(), nullptr);

    struct Marker : Component {};
    auto* deep = world.CreateObject("deep", c);
    deep->AddComponent<Marker>();
    // Searches skip inactive objects by default, so the marker and its object can now be found
    // only with the true argument or through FindIncludingInactive.
    deep->SetActive(false);
    EXPECT_EQ(c->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_NE(c->GetComponentInChildren<Marker>(true), nullptr);
    EXPECT_EQ(world.FindFirst<Marker>(), nullptr);
    EXPECT_NE(world.FindFirst<Marker>(true), nullptr);
    EXPECT_EQ(world.Find("deep"), nullptr);
    EXPECT_NE(world.FindIncludingInactive("deep"), nullptr);
    // The upward search begins at the object itself, which is where the marker sits.
    EXPECT_NE(deep->GetComponentInParent<Marker>(true), nullptr);
}

TEST_F(SceneTest, TransformForwardAndUpCanBeSet) {
    World world;
    auto& t = world.CreateObject("o")->transform();
    t.SetForward({1, 0, 0});
    EXPECT_NEAR(t.eulerAngles().y, 90.0f, 1e-3f);
    // Only the up axis is checked here: turning up to +Z may change the forward direction set
    // before.
    t.SetUp({0, 0, 1});
    EXPECT_NEAR(t.up().z, 1.0f, 1e-4f);
}

} // namespace
