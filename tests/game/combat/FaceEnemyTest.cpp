/*
 * Checks how a FaceEnemy on a child of the player picks a guard within its search range, turns
 * toward it and, once the guard is gone, waits before turning back to its parent's heading. The
 * constructor builds the turret; the tests place guards, step the world and read the target and
 * the rotation.
 */
#include "game/combat/FaceEnemy.h"
#include "CombatRig.h"

using namespace combat;

namespace {

class FaceEnemyTest : public CombatRig {
protected:
    FaceEnemyTest() {
        turret = world.CreateObject("Turret", player);
        face = turret->AddComponent<FaceEnemy>();
    }
    float Yaw() const { return turret->transform().eulerAngles().y; }

    SceneObject* turret;
    FaceEnemy* face;
};

TEST_F(FaceEnemyTest, TurnsTowardTheGuardOnTheGroundAndBackToItsParentAfterTheWait) {
    world.Step();
    EXPECT_EQ(face->currentTarget(), nullptr);
    Target* guard = Guard("Guard", {3, 2, 0}); // above the turret: only the ground direction counts
    world.StepSeconds(1);
    EXPECT_EQ(face->currentTarget(), &guard->sceneObject());
    EXPECT_NEAR(Yaw(), 90, 0.5f);
    EXPECT_NEAR(turret->transform().forward().y, 0, 1e-4f);

    guard->transform().SetPosition({20, 0, 0}); // out of the 5-unit search
    world.StepSeconds(4.9f);
    EXPECT_EQ(face->currentTarget(), nullptr);
    EXPECT_NEAR(Yaw(), 90, 0.5f); // still waiting
    // At 4.9 s the turret still held its heading; by 6.9 s it has lined up with its parent again.
    world.StepSeconds(2);
    EXPECT_NEAR(Quaternion::Angle(turret->transform().rotation(), player->transform().rotation()), 0, 0.5f);
}

TEST_F(FaceEnemyTest, FacesTheFirstGuardReportedAndSkipsOtherLayersAndTriggers) {
    SceneObject* crate = world.CreateObject("Crate");
    crate->transform().SetPosition({0, 0, 2});
    crate->AddComponent<BoxCollider>();
    SceneObject* sight = world.CreateObject("Sight");
    sight->SetLayer(eLayers::Enemy);
    sight->transform().SetPosition({0, 0, -2});
    sight->AddComponent<BoxCollider>()->isTrigger = true;
    // This guard stands 4 units away and the next about 1.4, yet this one is the target: report
    // order decides, not distance.
    Target* first = Guard("First", {-4, 0, 0});
    Guard("Nearer", {1, 0, 1});
    world.Step();
    EXPECT_EQ(face->currentTarget(), &first->sceneObject());
}

} // namespace
