/*
 * Checks that an EnemyAttachment on a held object leaves a single copy of its template, at the
 * held object's position, when the guard above it dies.
 */
#include "LevelFixture.h"

#include "game/combat/Health.h"
#include "game/level/EnemyAttachment.h"

using namespace engine;

namespace {

using AttachmentTest = LevelFixture;

// An empty damage handler is enough to use Health without a real enemy.
struct Dummy : Health {
    void OnDamageTaken(int, std::optional<Vector3>) override {}
};

TEST_F(AttachmentTest, IsDroppedOnceWhenTheGuardDies) {
    auto tmpl = world.CreateTemplate("Knife");
    SceneObject* guard = world.CreateObject("Guard");
    auto* health = guard->AddComponent<Dummy>();
    health->MaxHealth = 1;
    SceneObject* held = world.CreateObject("HeldKnife", guard);
    held->transform().SetPosition({1, 2, 3});
    auto* attachment = held->AddComponent<EnemyAttachment>();
    attachment->Attachment = tmpl.get();
    world.Step();

    health->TakeDamage(5);
    // The guard has one health point and is dead already, so this hit must not drop a second copy.
    health->TakeDamage(5);
    world.Step();

    std::vector<SceneObject*> copies;
    world.ForEachObject(false, [&](SceneObject& sceneObj) {
        if (sceneObj.name() == "Knife") copies.push_back(&sceneObj);
        return true;
    });
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->parent(), nullptr);
    EXPECT_EQ(copies[0]->transform().position(), Vector3(1, 2, 3));
    EXPECT_FALSE(held->activeFlag());
    // The test never assigns EnemyHealth; the attachment has to find the component on its parent.
    EXPECT_EQ(attachment->EnemyHealth.get(), health);
}

} // namespace
