/*
 * Builds a player scene in a fresh World for each test, which the test then drives by stepping
 * frames by hand. The constructor registers the types first, then makes the configuration, the
 * sound table and the objects, and last points the shape-shifter's references at those objects.
 * Tests add props with Prop, act through Push and Tap, and read the outcome from the animator's
 * state or from a Listener. The Listener hears static ShapeShifter events, so it is tied to the
 * class and not to one player.
 */
#pragma once

// A small level for the player's tests: the level flow with a player configuration, a main
// camera, an on-screen joystick, and the character with its body, disguise parent, timer,
// prison, carry point and animated model.
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Engine.h"
#include "engine/media/MediaTypes.h"
#include "engine/media/Outline.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UiTypes.h"
#include "game/audio/Register.h"
#include "game/audio/SoundManager.h"
#include "game/combat/Register.h"
#include "game/flow/GameManager.h"
#include "game/player/CloneableObject.h"
#include "game/player/PlayerAnimationController.h"
#include "game/player/PlayerController.h"
#include "game/player/Register.h"
#include "game/player/ShapeShifter.h"
#include "support/FieldSetter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rig {

using namespace engine;

// Counts the shape-shifter's and the props' events; leaves them when it goes.
struct Listener {
    // Kept in the order of arrival, so a test can compare the whole sequence as well as count one
    // kind.
    std::vector<std::string> heard;
    void Entered() { heard.emplace_back("entered"); }
    void Exited() { heard.emplace_back("exited"); }
    void Shifted() { heard.emplace_back("shifted"); }
    void Ended() { heard.emplace_back("ended"); }
    void Captured() { heard.emplace_back("captured"); }
    // Matches the exact word pushed by the handlers above. A misspelt word counts as 0, so an
    // expectation of 0 would pass without testing anything.
    int Count(const std::string& what) const {
        return static_cast<int>(std::count(heard.begin(), heard.end(), what));
    }

    // Each subscription is keyed by this object's address and a method, and the destructor has to
    // give the same pairs to take them off.
    Listener() {
        ShapeShifter::OnEnteredTransformationZone.Subscribe(this, &Listener::Entered);
        ShapeShifter::OnExitedTransformationZone.Subscribe(this, &Listener::Exited);
        ShapeShifter::OnShapeShifted.Subscribe(this, &Listener::Shifted);
        ShapeShifter::OnShapeShiftEnd.Subscribe(this, &Listener::Ended);
        ShapeShifter::OnPlayerCaptured.Subscribe(this, &Listener::Captured);
    }
    // The events are static and outlive the test. A subscription left behind would call into a
    // destroyed Listener when the next test raises the event.
    ~Listener() {
        ShapeShifter::OnEnteredTransformationZone.Unsubscribe(this, &Listener::Entered);
        ShapeShifter::OnExitedTransformationZone.Unsubscribe(this, &Listener::Exited);
        ShapeShifter::OnShapeShifted.Unsubscribe(this, &Listener::Shifted);
        ShapeShifter::OnShapeShiftEnd.Unsubscribe(this, &Listener::Ended);
        ShapeShifter::OnPlayerCaptured.Unsubscribe(this, &Listener::Captured);
    }
};

// The character's animator contract: its parameters, and the states the game plays by name.
inline std::shared_ptr<AnimatorController> CharacterController() {
    // The layer is added before the states because states and transitions name their layer by
    // index, here 0.
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("MoveValue", AnimatorParameterType::Float);
    c->AddParameter("TriggerAttack", AnimatorParameterType::Trigger);
    for (const char* flag : {"meleeWeapon", "ThrowWeapon", "Gun", "isCarrying"})
        c->AddParameter(flag, AnimatorParameterType::Bool);
    c->AddLayer("Base");
    c->AddState(0, "Idle");
    // The attack lasts half a second, and its three events fall inside it in order: the trail
    // starts at 0.1 s, the hit comes at 0.2 s and the trail stops at 0.3 s.
    auto strike = std::make_shared<AnimationClip>();
    strike->length = 0.5f;
    strike->AddEvent({0.1f, "EmmitWeaponTrail", {}});
    strike->AddEvent({0.2f, "animEventAttack", {}});
    strike->AddEvent({0.3f, "StopWeaponTrail", {}});
    c->AddState(0, "Attack", strike);
    // No transition leads into or out of these two poses, so they are reached by playing them by
    // name and stay until another state is played.
    c->AddState(0, "Fail");
    c->AddState(0, "Victory Idle");
    c->AddTransition(0, "Idle", "Attack").conditions.push_back({ConditionMode::If, "TriggerAttack", 0});
    // This transition has no condition. The attack returns to Idle by running out, with no
    // parameter to reset.
    c->AddTransition(0, "Attack", "Idle").hasExitTime = true;
    return c;
}

class PlayerRig : public ::testing::Test {
protected:
    // These are the minimums of their ranges. A MinMaxValue whose current value was not set reads
    // as its minimum, so the player starts with a speed of 4 and a disguise of 1 second.
    static constexpr float kMoveSpeed = 4;
    static constexpr float kDuration = 1;

    PlayerRig() {
        // Copies (the disguise) and animation events go through the registry.
        engine::RegisterCoreTypes();
        engine::RegisterPhysicsTypes();
        engine::RegisterAnimationTypes();
        engine::RegisterUiTypes();
        engine::RegisterMediaTypes();
        RegisterPlayerTypes();
        RegisterCombatTypes();
        RegisterAudioTypes();
        world.SetFrameLength(0.02f);
        config = std::make_shared<PlayerConfig>();
        config->PlayerData.moveSpeed = MinMaxValue(kMoveSpeed, 10);
        config->PlayerData.shapeShiftedDuration = MinMaxValue(kDuration, 5);
        config->PlayerData.weaponDamageMultiply = MinMaxValue(1, 2);
        // Stays alive to the end of the constructor, so it spans both the creation of the objects
        // and the wiring of their references.
        World::Build build(world);
        flow = world.CreateObject("GameManager")->AddComponent<GameManager>();
        flow->playerConfig = config;

        SceneObject* sounds = world.CreateObject("Sounds");
        sounds->AddComponent<AudioSource>();
        auto* soundManager = sounds->AddComponent<Vexmo::SoundManager::SoundManager>();
        // Gives every sound type an entry, so a sound the game plays has a clip to find. The clip
        // carries the type's name, which lets a test tell from the recorded clip name which sound
        // was played; the samples are silence.
        for (std::string_view n : EnumNames<Vexmo::SoundManager::SoundType>::names) {
            Vexmo::SoundManager::SoundList entry;
            entry.name = std::string(n);
            entry.volume = 1;
            entry.sounds.emplace_back(
                std::make_shared<AudioClip>(entry.name, 8000, 1, std::vector<std::int16_t>(80, 0)));
            soundManager->soundTable().push_back(entry);
        }

        camera = world.CreateObject("Main Camera")->AddComponent<Camera>();
        stick = world.CreateObject("Joystick")->AddComponent<Joystick>();

        player = world.CreateObject("Player");
        player->SetLayer(7);
        controller = player->AddComponent<PlayerController>();
        controller->MaxHealth = 100;
        shifter = player->AddComponent<ShapeShifter>();
        body = world.CreateObject("Body", player);
        disguise = world.CreateObject("ShapeShiftParent", player);
        // The fill image needs a panel above it, because the end of a disguise is checked on the
        // image's parent and not on the image.
        SceneObject* timerPanel = world.CreateObject("Timer", player);
        timer = world.CreateObject("Fill", timerPanel)->AddComponent<Image>();
        prison = world.CreateObject("Prison", player);
        // Starts hidden, so a test that finds it active knows that a capture switched it on.
        prison->SetActive(false);
        carry = world.CreateObject("Object Carry Position", player);
        carry->transform().SetLocalPosition({0, 1, 0.5f});
        // The model hangs under the player and not under the body. The body is switched off during
        // a disguise, and an animator below it would go inactive with it.
        SceneObject* model = world.CreateObject("Model", player);
        animator = model->AddComponent<Animator>();
        animator->controller = CharacterController();
        animation = model->AddComponent<PlayerAnimationController>();

        // These references are set by hand, as no scene loader fills them here. A new reference
        // field that ShapeShifter depends on has to be added to this list.
        shifter->ShapeShiftParent = disguise;
        shifter->CharacterBody = body;
        shifter->ShapeShiftTimerImage = timer;
        shifter->Prison = prison;
        shifter->playerController = controller;
        shifter->m_Animator = animator;
    }

    // A prop standing at `at`, with a body, an outline, and a part with a collider of its own.
    CloneableObject* Prop(const std::string& name, Vector3 at, bool carriable = true) {
        SceneObject* sceneObj = world.CreateObject(name);
        sceneObj->transform().SetPosition(at);
        sceneObj->AddComponent<BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
        // Without gravity the prop keeps the height it was given while the test steps frames,
        // which the checks on the copy's height rely on.
        sceneObj->AddComponent<Rigidbody>()->useGravity = false;
        auto* outline = sceneObj->AddComponent<Outline>();
        outline->OutlineColor = Color(1, 1, 0, 1);
        auto* prop = sceneObj->AddComponent<CloneableObject>();
        // The highlight is shown through this reference, so the component has to be assigned here
        // as well as added to the object.
        prop->outline = outline;
        prop->isCarriable = carriable;
        world.CreateObject("Part", sceneObj)->AddComponent<BoxCollider>();
        return prop;
    }

    // Reads layer 0 as of the last frame. After a trigger or a Play call, step the world before
    // asking.
    std::string State() const { return animator->GetCurrentAnimatorStateInfo(0).name; }
    void Push(float x, float y) { world.input().joystickOverride = Vector2(x, y); }
    // Queues the tap and runs one whole frame to deliver it. That frame also takes its time off a
    // disguise the tap starts.
    void Tap(SceneObject* sceneObj) {
        world.input().QueueTap(sceneObj);
        world.Step();
    }

    // Declared first, so it is destroyed last among the members. The raw pointers below refer to
    // objects that it owns, and nothing here deletes them.
    World world;
    std::shared_ptr<PlayerConfig> config;
    GameManager* flow;
    Camera* camera;
    Joystick* stick;
    SceneObject* player;
    PlayerController* controller;
    ShapeShifter* shifter;
    SceneObject* body;
    SceneObject* disguise;
    Image* timer;
    SceneObject* prison;
    SceneObject* carry;
    Animator* animator;
    PlayerAnimationController* animation;
};

// Points a component's reference field at obj, the way the scene loader does.
inline void AssignRef(Component& c, std::string_view field, Object* obj) {
    // A field name that is not found fails the test and is printed, but the test carries on.
    EXPECT_TRUE(support::TrySetField(c, field, obj)) << field;
}

// Compares each axis on its own, so the distance between two accepted points can be slightly more
// than eps.
inline void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace rig
