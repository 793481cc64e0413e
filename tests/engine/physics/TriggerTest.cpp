#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Writes "<own object>:<event> <other object>" lines.
class ContactLog : public Behaviour {
public:
    std::vector<std::string>* out = nullptr;
    void OnZoneEnter(Collider& c) override { Note("enter", c); }
    void OnZoneStay(Collider& c) override { Note("stay", c); }
    void OnZoneExit(Collider& c) override { Note("exit", c); }
    void Note(const char* what, Collider& c) {
        out->push_back(sceneObject().name() + ":" + what + " " + c.sceneObject().name());
    }
};

class TriggerTest : public ::testing::Test {
protected:
    TriggerTest() {
        world.SetFrameLength(0.02f); // one physics step per frame
        zone = world.CreateObject("zone");
        zone->AddComponent<BoxCollider>()->isTrigger = true;
        zone->transform().SetLocalScale({2, 2, 2});
        zoneLog = zone->AddComponent<ContactLog>();
        zoneLog->out = &events;
    }

    SceneObject* Ball(Vector3 at) {
        SceneObject* b = world.CreateObject("ball");
        b->transform().SetPosition(at);
        b->AddComponent<SphereCollider>();
        b->AddComponent<Rigidbody>()->useGravity = false;
        b->AddComponent<ContactLog>()->out = &events;
        return b;
    }

    // Returns the lines not yet taken, including any written before this step. The list is emptied
    // in place because the logs hold its address, and clear() is needed since a moved-from vector
    // has no guaranteed content.
    std::vector<std::string> StepAndTake() {
        world.Step();
        auto out = std::move(events);
        events.clear();
        return out;
    }

    std::vector<std::string> events; // outlives the world
    World world;
    SceneObject* zone;
    ContactLog* zoneLog;
};

using Lines = std::vector<std::string>;

TEST_F(TriggerTest, EnterStayEveryStepThenExitWhenTheBodyPassesThrough) {
    zoneLog->SetEnabled(false); // trigger callbacks reach disabled behaviours too
    SceneObject* ball = Ball({-3, 0, 0});
    world.Step();
    ball->GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});

    std::vector<std::pair<float, std::string>> seen; // ball x at each zone event
    for (int i = 0; i < 60; ++i) {
        for (auto& e : StepAndTake())
            if (e.starts_with("zone:")) seen.emplace_back(ball->transform().position().x, e);
    }
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front().second, "zone:enter ball");
    // Real overlap, not touching bounds: the sphere's surface has crossed the box face at x = -1.
    EXPECT_GT(seen.front().first, -1.5f);
    EXPECT_LT(seen.front().first, -1.4f);
    EXPECT_EQ(seen.back().second, "zone:exit ball");
    EXPECT_GT(seen.back().first, 1.5f);
    EXPECT_LT(seen.back().first, 1.6f);
    for (std::size_t i = 1; i + 1 < seen.size(); ++i)
        EXPECT_EQ(seen[i].second, "zone:stay ball");
    // 3 m inside at 0.1 m per step: a stay on every step between enter and exit.
    EXPECT_NEAR(static_cast<int>(seen.size()) - 2, 29, 1);
}

TEST_F(TriggerTest, NearbyButNotInsideReportsNothing) {
    Ball({-1.53f, 0, 0}); // bounds overlap, shapes are 3 cm apart
    world.StepFrames(5);
    EXPECT_EQ(events, Lines{});
}

TEST_F(TriggerTest, LeavingInAnyWayReachesTheZoneAsOneExitAndStopsTheStays) {
    using Leave = std::function<void(SceneObject & ball)>;
    const std::pair<const char*, Leave> ways[] = {
        {"disable the collider", [](SceneObject& b) { b.GetComponent<SphereCollider>()->SetEnabled(false); }},
        {"destroy the collider", [this](SceneObject& b) { world.Destroy(b.GetComponent<SphereCollider>()); }},
        {"destroy the object", [this](SceneObject& b) { world.Destroy(&b); }},
        {"deactivate the object", [](SceneObject& b) { b.SetActive(false); }},
    };
    for (const auto& [what, leave] : ways) {
        SCOPED_TRACE(what);
        events.clear();
        SceneObject* ball = Ball({0, 0, 0});
        Ref<SceneObject> kept(ball);
        EXPECT_EQ(StepAndTake(), (Lines{"zone:enter ball", "ball:enter zone"}));
        EXPECT_EQ(StepAndTake(), (Lines{"zone:stay ball", "ball:stay zone"}));
        leave(*ball); // a deferred destroy still has this frame's step to go
        world.StepFrames(4);
        auto exit = std::find(events.begin(), events.end(), "zone:exit ball");
        ASSERT_NE(exit, events.end());
        EXPECT_EQ(std::count(exit + 1, events.end(), "zone:exit ball"), 0);
        EXPECT_EQ(std::count(exit + 1, events.end(), "zone:stay ball"), 0);
        if (kept) DestroyAtOnce(kept.get()); // out of the way of the next
        world.StepFrames(2);
    }
}

TEST_F(TriggerTest, SceneUnloadEndsContactsSilently) {
    world.SurviveSceneLoads(zone);
    Ball({0, 0, 0});
    world.Step();
    world.SetSceneLoader([](World&, Scene&, int) { return true; }, 1);
    events.clear();
    ASSERT_TRUE(world.LoadSceneNow(0));
    world.StepFrames(2);
    EXPECT_EQ(events, Lines{});
}

TEST_F(TriggerTest, ClosingTheWorldReportsNoExits) {
    std::vector<std::string> seen;
    {
        World other;
        other.SetFrameLength(0.02f);
        for (const char* name : {"zone", "ball"}) {
            SceneObject* sceneObj = other.CreateObject(name);
            sceneObj->AddComponent<SphereCollider>()->isTrigger = name[0] == 'z';
            sceneObj->AddComponent<ContactLog>()->out = &seen;
        }
        other.Find("ball")->AddComponent<Rigidbody>()->useGravity = false;
        other.Step();
        ASSERT_EQ(seen.size(), 2u);
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(TriggerTest, DisabledColliderComesBackWithAnEnter) {
    SceneObject* ball = Ball({0, 0, 0});
    StepAndTake();
    auto* col = ball->GetComponent<SphereCollider>();
    col->SetEnabled(false);
    EXPECT_EQ(events, (Lines{"zone:exit ball", "ball:exit zone"}));
    events.clear();
    EXPECT_EQ(StepAndTake(), Lines{});
    col->SetEnabled(true);
    EXPECT_EQ(StepAndTake(), (Lines{"zone:enter ball", "ball:enter zone"}));
}

TEST_F(TriggerTest, BodyAddedAtRunTimeMakesAStaticColliderReportAndItsRemovalEndsIt) {
    // A prop put down inside the zone: a plain collider reports nothing until it gets a body.
    SceneObject* prop = world.CreateObject("prop");
    prop->AddComponent<BoxCollider>();
    world.StepFrames(2);
    EXPECT_EQ(events, Lines{});
    prop->AddComponent<Rigidbody>()->isKinematic = true;
    EXPECT_EQ(StepAndTake(), Lines{"zone:enter prop"});
    prop->transform().SetPosition({0, 0.5f, 0}); // moved by its transform, still inside
    EXPECT_EQ(StepAndTake(), Lines{"zone:stay prop"});
    world.Destroy(prop->GetComponent<Rigidbody>());
    EXPECT_EQ(StepAndTake(), Lines{"zone:stay prop"});
    EXPECT_EQ(StepAndTake(), Lines{"zone:exit prop"});
}

// Rows of kinematic walkers, each walking along its row through a zone that sways (a moving
// collider, in the broadphase's moving tree with the walkers) while the other rows stand: all
// walking (the moving tree searched against itself) or one (each moved leaf searched alone).
// A walker enters its zone once, stays, and leaves once; one standing still hears nothing.
// Its own worlds, one for each way: the fixture's stays empty.
TEST_F(TriggerTest, EachMovingWalkerOfACrowdEntersAndLeavesItsZoneOnceWhetherAllOrOneMove) {
    std::size_t inside = 0; // the events of the first walker
    for (int walking : {40, 1}) {
        std::vector<std::string> heard;
        World crowd;
        crowd.SetFrameLength(0.02f);
        std::vector<SceneObject*> walkers, zones;
        for (int i = 0; i < 40; ++i) {
            const float z = 3.0f * static_cast<float>(i);
            SceneObject* box = crowd.CreateObject("zone " + std::to_string(i));
            box->transform().SetPosition({4, 0, z});
            box->AddComponent<BoxCollider>()->isTrigger = true;
            zones.push_back(box);
            SceneObject* w = crowd.CreateObject("walker " + std::to_string(i));
            w->transform().SetPosition({0, 0, z});
            w->AddComponent<SphereCollider>();
            w->AddComponent<Rigidbody>()->isKinematic = true;
            w->AddComponent<ContactLog>()->out = &heard;
            walkers.push_back(w);
        }
        crowd.StepFrames(3);
        for (int step = 0; step < 40; ++step) {
            for (int i = 0; i < walking; ++i) {
                const float z = 3.0f * static_cast<float>(i);
                walkers[static_cast<std::size_t>(i)]->transform().SetPosition(
                    {0.25f * static_cast<float>(step + 1), 0, z});
                zones[static_cast<std::size_t>(i)]->transform().SetPosition(
                    {4, 0, z + 0.2f * static_cast<float>(step % 2)});
            }
            crowd.Step();
        }
        for (int i = 0; i < 40; ++i) {
            const std::string me = "walker " + std::to_string(i) + ":";
            const std::string itsZone = " zone " + std::to_string(i);
            Lines mine;
            for (const std::string& e : heard)
                if (e.starts_with(me)) mine.push_back(e);
            if (i >= walking) {
                EXPECT_EQ(mine, Lines{}) << walking << " walking, walker " << i;
                continue;
            }
            // Each walker the same way through its zone, whichever others walked.
            if (inside == 0) inside = mine.size();
            ASSERT_GE(mine.size(), 3u) << walking << " walking, walker " << i;
            EXPECT_EQ(mine.size(), inside) << walking << " walking, walker " << i;
            EXPECT_EQ(mine.front(), me + "enter" + itsZone);
            EXPECT_EQ(mine.back(), me + "exit" + itsZone);
            for (std::size_t k = 1; k + 1 < mine.size(); ++k)
                EXPECT_EQ(mine[k], me + "stay" + itsZone);
        }
    }
}

} // namespace
