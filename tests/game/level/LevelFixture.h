/*
 * Gives each test a current world running at 60 frames a second, with an event hub ready before
 * SetUp. The list of hacking points is static and outlives a world, so it is reset at both ends.
 */
#pragma once

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "game/flow/EventManager.h"
#include "game/flow/Managers.h"
#include "game/flow/eLayers.h"
#include "game/level/HackingPointControler.h"

#include <gtest/gtest.h>

// A world with a hub, and bodies with colliders that the tests hand to contact handlers directly.
struct LevelFixture : ::testing::Test {
    engine::World world;
    EventManager* hub = nullptr;

    LevelFixture() {
        world.MakeCurrent();
        world.SetFrameLength(1.0f / 60.0f);
        hub = world.CreateObject("Hub")->AddComponent<EventManager>();
        HackingPointControler::ResetHackingController();
    }
    // The destructor body runs before the members are destroyed, so the list is emptied while the
    // world still exists.
    ~LevelFixture() override { HackingPointControler::ResetHackingController(); }

    engine::BoxCollider* Body(const std::string& name, int layer, engine::Vector3 at = {}) {
        engine::SceneObject* sceneObj = world.CreateObject(name);
        sceneObj->SetLayer(layer);
        sceneObj->transform().SetPosition(at);
        return sceneObj->AddComponent<engine::BoxCollider>();
    }
};
