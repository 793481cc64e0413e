#pragma once

// A small level for the combat tests: the level flow with the player's configuration, a
// preference store, the character with its shape-shifter, animator and animated model, and
// guards to fight.
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/Preferences.h"
#include "game/combat/Health.h"
#include "game/combat/Register.h"
#include "game/flow/GameManager.h"
#include "game/player/AnimationEvents.h"
#include "game/player/PlayerAnimationController.h"
#include "game/player/Register.h"
#include "game/player/ShapeShifter.h"
// After the player headers: its enumerators hide class names they declare.
#include "game/flow/eLayers.h"

#include "../player/PlayerRig.h"
#include "support/FieldSetter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace combat {

using namespace engine;

// A guard's damageable part: records the hits it takes.
class Target : public Health {
public:
    std::vector<int> hits;
    int total() const {
        int t = 0;
        for (int h : hits)
            t += h;
        return t;
    }

protected:
    void OnDamageTaken(int damageTaken, std::optional<Vector3>) override { hits.push_back(damageTaken); }
};

inline void SetField(Component& c, std::string_view field, support::FieldValue value) {
    ASSERT_TRUE(support::TrySetField(c, field, std::move(value))) << "field " << field;
}

// Counts the "Attack" lines the weapons write when they start an attack.
struct AttackLog {
    AttackLog() {
        id = Log::AddSink([this](LogLevel, std::string_view text) {
            if (text == "Attack") ++attacks;
        });
    }
    ~AttackLog() { Log::RemoveSink(id); }
    int attacks = 0;
    int id;
};

// A weapon model's own animator: its "Attack" trigger plays a clip whose strike raises the
// weapons' class-wide event through AnimationEvents.
inline Animator* WeaponAnimatorOn(SceneObject* on) {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Attack", AnimatorParameterType::Trigger);
    c->AddLayer("Base");
    c->AddState(0, "Idle");
    auto strike = std::make_shared<AnimationClip>();
    strike->length = 0.5f;
    strike->AddEvent({0.2f, "AttackEventTrigger", {}});
    c->AddState(0, "Strike", strike);
    c->AddTransition(0, "Idle", "Strike").conditions.push_back({ConditionMode::If, "Attack", 0});
    c->AddTransition(0, "Strike", "Idle").hasExitTime = true;
    auto* a = on->AddComponent<Animator>();
    a->controller = c;
    on->AddComponent<AnimationEvents>();
    return a;
}

class CombatRig : public ::testing::Test {
protected:
    static constexpr float kDt = 0.02f;

    CombatRig() {
        RegisterCoreTypes();
        RegisterPhysicsTypes();
        RegisterAnimationTypes();
        RegisterPlayerTypes();
        RegisterCombatTypes();
        Preferences::Bind(&prefs);
        world.SetFrameLength(kDt);
        config = std::make_shared<PlayerConfig>();
        config->PlayerData.moveSpeed = MinMaxValue(4, 10);
        config->PlayerData.shapeShiftedDuration = MinMaxValue(1, 5);
        config->PlayerData.weaponDamageMultiply = MinMaxValue(1, 2);

        World::Build build(world);
        flow = world.CreateObject("GameManager")->AddComponent<GameManager>();
        flow->playerConfig = config;

        player = world.CreateObject("Player");
        player->SetLayer(7);
        shifter = player->AddComponent<ShapeShifter>();
        SceneObject* model = world.CreateObject("Model", player);
        animator = model->AddComponent<Animator>();
        animator->controller = rig::CharacterController(); // with a strike clip
        animation = model->AddComponent<PlayerAnimationController>();
        shifter->m_Animator = animator;
    }
    ~CombatRig() override { Preferences::Bind(nullptr); }

    // A guard standing at `at` on the guard layer, with a unit box.
    Target* Guard(const std::string& name, Vector3 at, int health = 100) {
        SceneObject* sceneObj = world.CreateObject(name);
        sceneObj->SetLayer(eLayers::Enemy);
        sceneObj->transform().SetPosition(at);
        sceneObj->AddComponent<BoxCollider>();
        auto* t = sceneObj->AddComponent<Target>();
        t->MaxHealth = health;
        return t;
    }

    // A weapon of type W on a child of `holder` (the character by default), facing +z; `setup`
    // sets its scene fields before it becomes active, as a scene file does.
    template <class W>
    W* Arm(SceneObject* holder = nullptr, const std::string& name = "Hand",
           const std::function<void(W&)>& setup = {}) {
        SceneObject* hand = world.CreateObject(name, holder ? holder : player);
        hand->SetActive(false);
        hand->transform().SetLocalPosition({0, 0.5f, 0});
        W* w = hand->AddComponent<W>();
        if (setup) setup(*w);
        hand->SetActive(true);
        return w;
    }

    static std::string State(const Animator* a) { return a->GetCurrentAnimatorStateInfo(0).name; }

    void SetMultiplier(float m) { config->PlayerData.weaponDamageMultiply.SetValue(m); }

    World world;
    PreferenceStore prefs;
    std::shared_ptr<PlayerConfig> config;
    GameManager* flow;
    SceneObject* player;
    ShapeShifter* shifter;
    Animator* animator;
    PlayerAnimationController* animation;
};

} // namespace combat
