/*
 * Drives an animator through fixed frames of a small world and checks what it did, mostly from a
 * log of callbacks stamped with the frame number. The fixture registers the receiver and the state
 * behaviour by name, because controllers refer to both by strings. A test builds a controller from
 * JSON or by hand, puts it on an object next to a receiver, sets parameters or calls Play, then
 * steps the world. Clip events and state changes come back through Note into the fixture's list,
 * so an expected entry such as "Strike@6" pins both the call and its frame. The last tests cover
 * loading alone: rejected data and clips looked up by name.
 */
#include "engine/animation/Animator.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/AnimatorJson.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// Points at the running test's list. The callbacks are made on objects the animator side creates
// or finds, so they reach the list through this global instead of a constructor argument.
std::vector<std::string>* gCalls = nullptr;

void Note(std::string s) {
    // Outside a test the pointer is null and the call is dropped. The frame number is read at the
    // moment of the callback, which is what lets the tests tell an immediate effect from one
    // delayed to the next step.
    if (gCalls) gCalls->push_back(std::move(s) + "@" + std::to_string(CurrentWorld().frameCount()));
}

// Target of the clip events. Its methods are found by the strings registered in SetUp, one without
// an argument and one that takes the event's "arg", so "hi" is logged as "Say hi".
class Receiver : public Behaviour {
public:
    void Strike() { Note("Strike"); }
    void Say(const std::string& what) { Note("Say " + what); }
};

class EnterExit : public StateBehaviour {
public:
    // Stays "?" in the log when the controller data gives no tag.
    std::string tag = "?";
    void OnEnterState(Animator&, const AnimatorStateInfo& s, int layer) override {
        Note(tag + " enter " + s.name + " " + std::to_string(layer));
    }
    void OnExitState(Animator&, const AnimatorStateInfo& s, int) override { Note(tag + " exit " + s.name); }
    // Ties the JSON key "tag" to the member. A key not visited here is rejected on loading, which
    // the misspelt "tga" case below relies on.
    void VisitFields(FieldVisitor& v) override { v.Field("tag", tag); }
};

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        gCalls = &calls;
        RegisterAnimationTypes();
        TypeRegistry::instance()
            .Add<Receiver>("Receiver")
            .Method("Strike", &Receiver::Strike)
            .Method("Say", &Receiver::Say);
        StateBehaviourRegistry::instance().Add<EnterExit>("EnterExit");
        // At 0.1 s a frame, clip times turn into frame counts: an event 0.35 s into a clip falls
        // in the fourth frame after its start.
        world.SetFrameLength(0.1f);
    }
    // Must happen before the members go: calls is destroyed ahead of world, so a callback during
    // the world's teardown would otherwise write to a dead list.
    void TearDown() override { gCalls = nullptr; }

    // The receiver sits on the same object as the animator, where clip events look for their
    // method. The name "model" is part of the log messages the tests expect.
    Animator* Make(std::shared_ptr<AnimatorController> c) {
        auto* sceneObj = world.CreateObject("model");
        sceneObj->AddComponent<Receiver>();
        auto* a = sceneObj->AddComponent<Animator>();
        a->controller = std::move(c);
        return a;
    }

    World world;
    std::vector<std::string> calls;
};

std::shared_ptr<AnimatorController> Load(const char* text) {
    return AnimatorControllerFromJson(nlohmann::json::parse(text));
}

// Idle loops; the Attack trigger plays a one-second clip that strikes at 0.35 s and
// then returns to Idle at its end.
const char* kAttack = R"({
  "parameters": [{"name": "TriggerAttack", "type": "Trigger"}, {"name": "MoveValue", "type": "Float"}],
  "layers": [{"name": "Base", "defaultState": "Idle",
    "states": [
      {"name": "Idle", "clip": {"length": 1, "loop": true}},
      {"name": "Attack", "clip": {"length": 1, "events": [{"time": 0.35, "method": "Strike"},
                                                          {"time": 0.5, "method": "Say", "arg": "hi"}]},
       "behaviours": [{"type": "EnterExit", "tag": "atk"}]}],
    "transitions": [
      {"from": "Idle", "to": "Attack", "conditions": [{"parameter": "TriggerAttack", "mode": "If"}]},
      {"from": "Attack", "to": "Idle", "exitTime": 1}]}]})";

TEST_F(AnimatorTest, ClipEventCallsNamedMethodAtItsTime) {
    Animator* a = Make(Load(kAttack));
    world.Step(); // frame 1: enters Idle
    a->SetTrigger("TriggerAttack");
    world.Step(); // frame 2: the transition is taken, Attack starts at 0
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Attack");
    world.StepFrames(6); // frames 3-8: 0.1 .. 0.6 s into the clip
    EXPECT_EQ(calls, (std::vector<std::string>{"atk enter Attack 0@2", "Strike@6", "Say hi@7"}));
}

// The trigger is set before the first step, so Attack is entered in frame 1 itself. It reaches its
// one-second end around frame 11, and the steps up to frame 13 leave room for the return to Idle.
// A trigger left set would start Attack again from there.
TEST_F(AnimatorTest, TriggerIsUsedUpByTheTransitionThatTestsIt) {
    Animator* a = Make(Load(kAttack));
    a->SetTrigger("TriggerAttack");
    world.Step();
    world.Step();
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Attack");
    EXPECT_FALSE(a->GetBool("TriggerAttack"));
    world.StepFrames(11); // past the exit time: back to Idle, and no second attack
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Idle");
    world.StepFrames(3);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Idle");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "atk enter Attack 0@1"), 1);
}

TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTrigger) {
    Animator* a = Make(Load(kAttack));
    // Set by hash and reset by name, so this also shows that both address the same parameter.
    a->SetTrigger(Animator::NameHash("TriggerAttack"));
    a->ResetTrigger("TriggerAttack");
    world.StepFrames(3);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Idle");
}

TEST_F(AnimatorTest, ParametersByNameAndById) {
    Animator* a = Make(Load(kAttack));
    const int id = Animator::NameHash("MoveValue");
    EXPECT_EQ(id, Animator::NameHash(std::string("Move") + "Value"));
    a->SetFloat(id, 0.75f);
    EXPECT_FLOAT_EQ(a->GetFloat("MoveValue"), 0.75f);
    LogCapture log;
    // Two identical calls, yet one message is expected below. The refused SetBool must leave the
    // 0.75 set earlier untouched.
    a->SetFloat("NoSuch", 1);
    a->SetFloat("NoSuch", 1);
    a->SetBool("MoveValue", true); // wrong kind: refused
    EXPECT_FLOAT_EQ(a->GetFloat("MoveValue"), 0.75f);
    EXPECT_EQ(log.Count("Animator on 'model': no parameter 'NoSuch'"), 1); // reported once, not every frame
    EXPECT_EQ(log.Count("Animator on 'model': parameter 'MoveValue' is a float, not a bool"), 1);
}

TEST_F(AnimatorTest, PlayStartsAStateFromANormalizedTimeAndTellsItsBehaviours) {
    Animator* a = Make(Load(kAttack));
    world.Step();
    // The start is a fraction of the clip, here 0.3 of one second. The "@2" on the enter note
    // shows that Play takes effect in the next step and not inside the call.
    a->Play("Attack", 0, 0.3f);
    world.Step(); // enters at 0.3 s and runs to 0.4 s: the strike at 0.35 fires
    EXPECT_EQ(calls, (std::vector<std::string>{"atk enter Attack 0@2", "Strike@2"}));
    a->Play("Idle");
    world.Step();
    EXPECT_EQ(calls.back(), "atk exit Attack@3");
    LogCapture log;
    a->Play("Missing", 0);
    EXPECT_TRUE(log.Contains("Animator on 'model': no state 'Missing' on layer 0"));
}

// The event sits on the loop seam. Frame 5 ends at 0.5 s and fires the event for the new pass, and
// frame 6 must not fire it again. No default state is named, so the layer starts in its one state.
TEST_F(AnimatorTest, EventAtTheStartFiresOnceAndLoopingClipsFireEveryPass) {
    auto c = std::make_shared<AnimatorController>();
    auto clip = std::make_shared<AnimationClip>();
    clip->length = 0.5f;
    clip->loop = true;
    clip->AddEvent({0, "Strike", {}});
    c->AddLayer("Base");
    c->AddState(0, "Loop", clip);
    Make(c);
    world.StepFrames(11); // frame n ends at 0.1 n s: passes start at 0, 0.5 and 1.0
    EXPECT_EQ(calls, (std::vector<std::string>{"Strike@1", "Strike@5", "Strike@10"}));
}

TEST_F(AnimatorTest, AnyStateTransitionAndRebindOnReenable) {
    auto c = Load(R"({
      "parameters": [{"name": "Alarm", "type": "Trigger"}, {"name": "On", "type": "Bool", "default": true}],
      "layers": [{"states": [{"name": "Empty"}, {"name": "Flash", "clip": {"length": 1, "loop": true}}],
        "anyStateTransitions": [{"to": "Flash", "canTransitionToSelf": false,
                                 "conditions": [{"parameter": "Alarm", "mode": "If"}, {"parameter": "On", "mode": "If"}]}]}]})");
    Animator* a = Make(c);
    a->SetTrigger("Alarm");
    world.StepFrames(2);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Flash");
    // The target is already current and canTransitionToSelf is false, so the transition is not
    // taken, and a trigger is cleared only by a transition that is taken.
    a->SetTrigger("Alarm"); // already there: no restart, the trigger stays set
    world.Step();
    EXPECT_TRUE(a->GetBool("Alarm"));
    // Switching the object off and on puts the layer back in its first state and the parameters
    // back to their defaults: Alarm is cleared, so Flash is not entered again, while On returns to
    // true.
    a->sceneObject().SetActive(false);
    a->sceneObject().SetActive(true);
    world.Step();
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Empty");
    EXPECT_FALSE(a->GetBool("Alarm"));
    EXPECT_TRUE(a->GetBool("On"));
}

TEST_F(AnimatorTest, EventWithoutReceiverIsReported) {
    auto c = std::make_shared<AnimatorController>();
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "swing";
    // At 0.05 s the event falls inside the first 0.1 s frame. Receiver registers no method of this
    // name.
    clip->AddEvent({0.05f, "Nobody", {}});
    c->AddLayer("Base");
    c->AddState(0, "S", clip);
    LogCapture log;
    Make(c);
    world.StepFrames(2);
    EXPECT_TRUE(
        log.Contains("Animator on 'model': animation event 'Nobody' of clip 'swing' has no receiver"));
}

TEST_F(AnimatorTest, JsonBadDataNamesTheKeyAndWhatWasExpected) {
    StateBehaviourRegistry::instance().Add<EnterExit>("EnterExit");
    // Each entry breaks one rule, and its message need only occur somewhere in the error text. For
    // example, an event at 2 s in a clip of length 1 is reported under "clip 'A'", since a clip
    // without a name of its own goes by its state's name.
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]}]})",
         "no state 'B'"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]}]})",
         "layers[0].transitions[0]: a transition needs conditions or an exit time"},
        {R"({"layers": [{"states": [{"name": "A"}], "anyStateTransitions": [{"to": "A",
             "conditions": [{"parameter": "P", "mode": "If"}]}]}]})",
         "no parameter 'P'"},
        {R"({"parameters": [{"name": "P", "type": "Float"}], "layers": [{"states": [{"name": "A"}],
             "anyStateTransitions": [{"to": "A", "conditions": [{"parameter": "P", "mode": "If"}]}]}]})",
         "does not suit the parameter's kind"},
        {R"({"layers": [{"states": [{"name": "A", "clip": {"length": 1, "events": [{"time": 2, "method": "M"}]}}]}]})",
         "clip 'A'.events[0].time: expected a time within the clip"},
        {R"({"layers": [{"states": [{"name": "A", "behaviours": [{"type": "EnterExit", "tga": "x"}]}]}]})",
         "layers[0].states[0].behaviours[0].tga: unknown field"},
        {R"({"layers": [{"states": [{"name": "A", "behaviours": [{"type": "Nope"}]}]}]})",
         "unknown state behaviour 'Nope'"},
        {R"({"layers": [{"states": [{"name": "A", "clip": "walk"}]}]})",
         "layers[0].states[0].clip: no clip named 'walk'"},
        {R"({"layers": [{"states": [{"name": "A"}]}], "extra": 1})", "extra: unknown key"},
        {R"({"parameters": [{"name": "P", "type": "Double"}], "layers": []})",
         "expected Float, Int, Bool or Trigger"},
    };
    for (const Case& c : cases) {
        try {
            AnimatorControllerFromJson(nlohmann::json::parse(c.json));
            // Reached only when the loader accepts the bad data. An exception of another type is
            // not caught here and fails the test too.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const AnimationDataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(AnimatorTest, JsonNamedClipsComeFromTheResolver) {
    auto walk = std::make_shared<AnimationClip>();
    auto c = AnimatorControllerFromJson(
        nlohmann::json::parse(R"({"layers": [{"states": [{"name": "A", "clip": "walk"}]}]})"),
        [&](std::string_view n) { return n == "walk" ? walk : nullptr; });
    // Compares pointers: the state must share the resolver's clip, not hold a copy.
    EXPECT_EQ(c->layers[0].states[0].clip, walk);
}

} // namespace
