/*
 * Loads scenes from JSON into a world and checks the result: objects, fields, references,
 * templates and callbacks for good input, a precise message and an empty scene for bad input.
 * Tests install a loader in the world and then ask for scene 0, so the loader's error comes back
 * through a captured string while the world reports success or failure. Component types must be
 * registered before a load, because the loader finds them by the name in the file. The counter
 * Probe::awakes is static and shared by the tests, so it is reset before its value is checked.
 */
#include "engine/scene_io/BuildList.h"
#include "engine/scene_io/SceneFile.h"
#include "engine/scene_io/SceneTemplates.h"
#include "support/Probe.h"

#include "engine/core/CoreTypes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace engine;
using probe::Probe;

namespace {

// Besides holding the fixture, this is the root the loader gets for looking up templates, as in
// templates/Broken.json below it.
const std::string kScenes = DECOY_SOURCE_DIR "/tests/support/scenes";

// GoogleTest builds a new fixture for each test, so the world starts fresh, while registered types
// and Probe::awakes outlive it.
class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This runs before each test, so registering the same types repeatedly has to be harmless.
        probe::RegisterProbeTypes();
        Probe::awakes = 0;
    }
    // Loads text as scene 0 of a one-scene build; the error, if any.
    std::string LoadText(const std::string& text) {
        std::string error;
        // The loader refers to text and error, which are gone once LoadText returns, so a later
        // load must install a loader of its own first.
        world.SetSceneLoader(
            [&](World& w, Scene& s, int) { return LoadSceneText(w, s, text, "scene.json", kScenes, error); },
            1);
        // The returned flag is dropped because callers judge by the error text, which is empty
        // after a good load.
        world.LoadSceneNow(0);
        return error;
    }
    Probe* ProbeOn(const std::string& name) {
        // The search includes inactive objects because the fixture has some; null means that
        // either the object or its Probe is missing.
        SceneObject* sceneObj = world.FindIncludingInactive(name);
        return sceneObj ? sceneObj->GetComponent<Probe>() : nullptr;
    }
    World world;
};

TEST_F(SceneLoaderTest, FixtureWithTemplatesReferencesAndCallbacksLoadsAndRuns) {
    std::string error;
    auto list = BuildList::Load(kScenes + "/build.json", error);
    ASSERT_TRUE(list) << error;
    // Install makes the build list the world's source of scenes, so it has to come before
    // LoadSceneNow, where index 0 picks the first one.
    list->Install(world);
    // The capture has to exist before the load, or errors logged while loading would not be
    // counted.
    LogCapture log;
    ASSERT_TRUE(world.LoadSceneNow(0));
    EXPECT_EQ(log.Errors(), 0);
    EXPECT_EQ(world.activeScene().name(), "Fixture");

    SceneObject* level = world.Find("Level");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->layer(), Layers::NameToLayer("Walkable"));
    EXPECT_EQ(level->transform().localPosition(), Vector3(1, 2, 3));
    // The angle is read back from a rotation, so it is compared with a tolerance, unlike the
    // position and scale.
    EXPECT_NEAR(level->transform().localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(level->transform().localScale(), Vector3(2, 2, 2));

    Probe* guard = ProbeOn("Guard");
    Probe* door = ProbeOn("Door");
    ASSERT_TRUE(guard && door);
    EXPECT_EQ(guard->sceneObject().layer(), 8);
    EXPECT_TRUE(guard->flag);
    EXPECT_EQ(guard->count, -7);
    EXPECT_EQ(guard->speed, 2.25f);
    EXPECT_EQ(guard->label, "guard");
    EXPECT_EQ(guard->v2, Vector2(0.5f, -1));
    EXPECT_EQ(guard->v3, Vector3(1, 2, 3));
    EXPECT_EQ(guard->rot, Quaternion::identity()); // normalised
    EXPECT_NEAR(guard->tint.r, 1, 1e-6);
    // The alpha is a byte scaled to 0..1: 128 / 255 is about 0.502.
    EXPECT_NEAR(guard->tint.a, 128 / 255.0, 1e-6);
    EXPECT_EQ(guard->curve.keys(), (std::vector<Keyframe>{{0, 0, 0, 0}, {1, 2, 0.5f, 0}}));
    EXPECT_EQ(guard->mood, probe::Mood::Chasing);
    EXPECT_EQ(guard->other.get(), &door->sceneObject());
    EXPECT_EQ(guard->peer.get(), door);
    ASSERT_TRUE(guard->data);
    EXPECT_EQ(guard->data->size, 3);
    EXPECT_EQ(guard->data->steps, (std::vector<float>{0.5f, 1}));
    EXPECT_EQ(guard->numbers, (std::vector<int>{4, 5, 6}));
    ASSERT_EQ(guard->path.size(), 2u);
    EXPECT_EQ(guard->path[0].position, Vector3(1, 0, 0));
    EXPECT_EQ(guard->path[1].wait, 1);
    // A list may refer to the very component that holds it: guard is one of its own peers.
    EXPECT_EQ(guard->peers, (std::vector<Ref<Probe>>{door, guard}));
    EXPECT_EQ(guard->home.position, Vector3(0, 0, -1));
    EXPECT_EQ(door->speed, 1.5f); // not in the file: the construction default

    Probe* hidden = ProbeOn("Hidden");
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(hidden->enabled());
    SceneObject* spark = hidden->other.get();
    ASSERT_TRUE(spark);
    EXPECT_EQ(spark->scene(), nullptr); // a template, outside the scene
    // The template's reference to itself resolves to the template, not to some object in the
    // scene.
    EXPECT_EQ(spark->GetComponent<Probe>()->other.get(), spark);
    ASSERT_TRUE(guard->prefab);
    EXPECT_EQ(guard->prefab->name(), "Bullet");
    // The field and a lookup by name must give the same object, so a template is built once and
    // shared.
    EXPECT_EQ(world.system<SceneTemplates>().Find("Bullet"), guard->prefab.get());
    EXPECT_EQ(Probe::awakes, 2); // Guard and Door; templates and inactive objects stay asleep

    // The first frame runs the start callbacks, so the checks below see their effects and the ones
    // above do not.
    world.Step();
    // The bound calls ran in order at the guard's start, and the template was copied.
    EXPECT_EQ(door->pokes, 2);
    EXPECT_FALSE(door->sceneObject().activeFlag());
    SceneObject* bullet = world.Find("Bullet");
    ASSERT_TRUE(bullet);
    // The lookup in the world has to give the copy; the template itself stays outside the scene.
    ASSERT_NE(bullet, guard->prefab.get());
    EXPECT_EQ(bullet->transform().position(), Vector3(0, 0, 9));
    Probe* trail = bullet->transform().Find("Trail")->sceneObject().GetComponent<Probe>();
    EXPECT_EQ(trail->other.get(), bullet); // remapped into the copy
    // The count stood at 2 after the load, so this step woke two more probes.
    EXPECT_EQ(Probe::awakes, 4);
}

// Runs each broken text through the same loader in one world, so a case also shows that the
// failure before it left the world usable.
TEST_F(SceneLoaderTest, BadInputNamesFileObjectAndKeyAndLeavesNoScene) {
    struct Case {
        const char* what;
        std::string text;
        // Matched as a part of the error, so a case may leave out the leading file name or the end
        // of the message.
        std::string message;
    };
    // Wraps component text in a scene with one object A, id "a". The extra text lands after A in
    // the object list, so it has to begin with a comma: the duplicate id case adds an object B
    // there with the same id.
    auto one = [](const std::string& components, const std::string& extra = "") {
        return R"({"objects": [{"name": "A", "id": "a", "components": [)" + components + "]}" + extra + "]}";
    };
    // Objects are named by their path, so B under A is 'A/B', and list places count from 0. For
    // repeated keys and too deep nesting the message gives a place in the JSON instead, such as
    // 'objects[1]'.
    const std::vector<Case> cases = {
        {"bad JSON", R"({"objects": [)", "scene.json: not valid JSON"},
        {"not a scene", R"([1])", "scene.json: expected a scene object"},
        {"unknown scene key", R"({"objects": [], "layers": 1})", "scene.json: key 'layers': a scene has"},
        {"unknown type", one(R"({"type": "Nope"})"),
         "scene.json: object 'A', key 'components[0].type': unknown component type \"Nope\""},
        {"unknown field", one(R"({"type": "Probe", "speeed": 2})"),
         "scene.json: object 'A', key 'Probe.speeed': Probe has no such field"},
        {"unknown object key", R"({"objects": [{"name": "A", "children": [{"name": "B", "colour": 1}]}]})",
         "scene.json: object 'A/B', key 'colour': an object has no such key"},
        {"wrong value type", one(R"({"type": "Probe", "speed": "fast"})"),
         "object 'A', key 'Probe.speed': expected a number, got \"fast\""},
        {"float for an int", one(R"({"type": "Probe", "count": 1.5})"),
         "key 'Probe.count': expected a whole number, got 1.5"},
        {"nested wrong type", one(R"({"type": "Probe", "path": [{}, {"wait": true}]})"),
         "key 'Probe.path[1].wait': expected a number, got true"},
        {"unknown record field", one(R"({"type": "Probe", "home": {"pos": [0, 0, 0]}})"),
         "key 'Probe.home.pos': the record 'Probe.home' has no such field"},
        {"bad enum", one(R"({"type": "Probe", "mood": "Sleepy"})"),
         "key 'Probe.mood': expected one of Calm, Alert, Chasing (or its number), got \"Sleepy\""},
        {"bad vector", one(R"({"type": "Probe", "v3": [1, 2]})"),
         "key 'Probe.v3': expected a list of 3 numbers"},
        {"dangling id", one(R"({"type": "Probe", "other": "ghost"})"),
         "object 'A', key 'Probe.other': no object with id \"ghost\" in this file"},
        {"dangling path", one(R"({"type": "Probe", "other": {"path": "A/Gone"}})"),
         "key 'Probe.other': no object at path \"A/Gone\""},
        {"missing component",
         one(R"({"type": "Probe", "peer": {"id": "b"}})", R"(, {"name": "B", "id": "b"})"),
         "key 'Probe.peer': object 'B' has no Probe"},
        {"wrong component",
         one(R"({"type": "Probe", "peer": {"id": "b", "component": "Other"}})",
             R"(, {"name": "B", "id": "b", "components": [{"type": "Other"}]})"),
         "key 'Probe.peer': object 'B' has no Other that is a Probe"},
        {"duplicate id", one("", R"(, {"name": "B", "id": "a"})"),
         "scene.json: object 'B', key 'id': duplicate id \"a\""},
        {"unknown template", one(R"({"type": "Probe", "prefab": "template:Missing"})"),
         "key 'Probe.prefab': no template \"Missing\" in this scene or in"},
        {"unsafe template name", one(R"({"type": "Probe", "prefab": "template:../build"})"),
         "key 'Probe.prefab': \"../build\" is not a valid template name"},
        {"missing asset", one(R"({"type": "Probe", "data": "Slow"})"),
         "key 'Probe.data': ProbeData \"Slow\": cannot read"},
        {"unknown layer", R"({"objects": [{"name": "A", "layer": "Lava"}]})",
         "object 'A', key 'layer': no such layer, got \"Lava\""},
        {"unknown method",
         one(R"({"type": "Probe", "onStart": [{"target": "a", "component": "Probe", "method": "Nope"}]})"),
         "key 'Probe.onStart[0].method': Probe has no method \"Nope\" to bind"},
        {"wrong argument",
         one(R"({"type": "Probe", "onStart": [{"target": "a", "component": "Probe", "method": "Add", "arg": "x"}]})"),
         "key 'Probe.onStart[0].arg': expected a whole number, got \"x\""},
        {"argument to none",
         one(R"({"type": "Probe", "onStart": [{"target": "a", "component": "Probe", "method": "Poke", "arg": 1}]})"),
         "key 'Probe.onStart[0].arg': Poke takes no argument"},
        {"callback target lacks component",
         one(R"({"type": "Probe", "onStart": [{"target": "b", "component": "Probe", "method": "Poke"}]})",
             R"(, {"name": "B", "id": "b"})"),
         "key 'Probe.onStart[0].target': object 'B' has no Probe"},
        {"a key twice", one(R"({"type": "Probe", "speed": 1, "type": "Other"})"),
         "scene.json: at 'objects[0].components[0]', key 'type': the key appears twice in one object"},
        {"an object key twice",
         R"({"objects": [{"name": "A"}, {"name": "B", "active": true, "active": false}]})",
         "scene.json: at 'objects[1]', key 'active': the key appears twice"},
        {"nested too deep",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "path": )" + std::string(300, '[') +
             std::string(300, ']') + "}]}]}",
         "scene.json: at 'objects[0].components[0].path[0][0]"},
        {"a long text is cut", one(R"({"type": "Probe", "speed": ")" + std::string(100000, 'x') + R"("})"),
         "expected a number, got \"" + std::string(40, 'x') + "...\""},
        {"a long id is cut", one(R"({"type": "Probe", "other": ")" + std::string(100000, 'y') + R"("})"),
         "key 'Probe.other': no object with id \"" + std::string(100, 'y')},
        {"error in a template file's child", one(R"({"type": "Probe", "prefab": "template:Broken"})"),
         "/tests/support/scenes/templates/Broken.json: object 'Broken/Part', key 'Probe.count': expected a "
         "whole "
         "number"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter is static, so without this reset a probe woken in one case would fail the
        // cases after it.
        Probe::awakes = 0;
        LogCapture log;
        std::string error = LoadText(c.text);
        // Only the first 400 characters are printed, which keeps a failure readable when the input
        // is huge.
        EXPECT_NE(error.find(c.message), std::string::npos) << error.substr(0, 400);
        // Some cases hold 100000 characters in one value, so the limit is met only if the loader
        // cuts what it quotes.
        EXPECT_LT(error.size(), 800u); // whatever the file holds
        // An error found late, such as a dangling id, comes after objects could have been made;
        // none of them may stay behind.
        EXPECT_TRUE(world.activeScene().roots().empty());
        EXPECT_EQ(Probe::awakes, 0);
        // The template whose child has the bad field must not stay registered, or a later load
        // could find it half built.
        EXPECT_EQ(world.system<SceneTemplates>().Find("Broken"), nullptr);
        // A frame after the failed load gives any leftover object or callback the chance to run
        // and show itself.
        world.Step();
    }
}

TEST_F(SceneLoaderTest, UnreadableFileIsAnError) {
    std::string error;
    world.SetSceneLoader(
        [&](World& w, Scene& s, int) { return LoadSceneFile(w, s, kScenes + "/none.json", kScenes, error); },
        1);
    // An error in the loader must also reach the caller of LoadSceneNow as false.
    EXPECT_FALSE(world.LoadSceneNow(0));
    EXPECT_EQ(error, kScenes + "/none.json: cannot read the scene file");
    // The same string is passed again and compared whole, so the new message has to replace the
    // old one and not be added to it.
    EXPECT_FALSE(BuildList::Load(kScenes + "/none.json", error));
    EXPECT_EQ(error, kScenes + "/none.json: cannot read the build list");
}

// Stand-ins for the classes the documented example names.
struct Projectile : Behaviour {
    float Speed = 0;
    // The name given to Field is the key in the JSON, so its spelling and case must match the
    // documented example.
    void VisitFields(FieldVisitor& v) override { v.Field("Speed", Speed); }
};
// StartGame is empty because it only has to exist for a callback to be bound to it.
struct GameManager : Behaviour {
    void StartGame() {}
};
// Covers a plain number, a list of object references and a single reference that the example fills
// with a template.
struct Enemy : Behaviour {
    float PatrollingSpeed = 0;
    std::vector<Ref<SceneObject>> Waypoints;
    Ref<SceneObject> BulletPrefab;
    void VisitFields(FieldVisitor& v) override {
        v.Field("PatrollingSpeed", PatrollingSpeed);
        v.Field("Waypoints", Waypoints);
        v.Field("BulletPrefab", BulletPrefab);
    }
};
struct Button : Behaviour {
    CallbackList onClick;
    void VisitFields(FieldVisitor& v) override { v.Field("onClick", onClick); }
};

// Takes the example straight out of the documentation, so a change to the format that leaves the
// document behind fails here.
TEST_F(SceneLoaderTest, DocumentedExampleLoads) {
    RegisterCoreTypes();
    auto& types = TypeRegistry::instance();
    types.Add<Projectile>("Projectile");
    // A callback can bind only to a method registered by name; without this the load would end in
    // the "has no method" error.
    types.Add<GameManager>("GameManager").Method("StartGame", &GameManager::StartGame);
    types.Add<Enemy>("Enemy");
    types.Add<Button>("Button");
    std::ifstream in(DECOY_SOURCE_DIR "/docs/scene-format.md");
    std::stringstream doc;
    doc << in.rdbuf();
    const std::string md = doc.str();
    // Finds the Example heading, then the first json fence after it; 7 is the length of that fence
    // mark, so start points just past it. The text runs up to the next fence.
    const auto start = md.find("```json", md.find("## Example")) + 7;
    // Fatal on error, because the lines below follow pointers to objects that exist only after a
    // good load.
    ASSERT_EQ(LoadText(md.substr(start, md.find("```", start) - start)), "");
    Enemy* guard = world.Find("Guard")->GetComponent<Enemy>();
    EXPECT_EQ(guard->Waypoints.size(), 2u);
    EXPECT_EQ(guard->BulletPrefab->name(), "Bullet");
    EXPECT_EQ(world.Find("StartButton")->GetComponent<Button>()->onClick.calls.size(), 1u);
}

} // namespace
