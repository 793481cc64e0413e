/*
 * Constructing a CrowdLevel fills its world from the counts in a CrowdLevelSize and steps no frame
 * itself. The floor, hub, props, alarm, player, guards and bullets are all made inside one
 * World::Build scope, and the bullets are pushed only once that scope has closed. The props' grid
 * sets the spacing that the guards' lanes reuse, so changing the number of props or the floor's
 * side moves the guards too.
 */
#pragma once

// A large synthetic level for the frame-cost checks: guards walking two-point patrols between
// rows of static props, an alarm, a kinematic player far from them all, and bullets flying high
// above.
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Image.h"
#include "game/combat/Bullet.h"
#include "game/flow/EventManager.h"
#include "game/flow/eLayers.h"
#include "game/level/Alarm.h"
#include "game/level/Enemy.h"
#include "game/player/ShapeShifter.h"

#include <cmath>
#include <memory>

namespace support {

struct CrowdLevelSize {
    int guards = 1000;
    int props = 5000;
    int bullets = 200;
    // Must be more than 4, since a margin of 2 m is taken off each edge before the grids are
    // spaced.
    float floor = 160; // side of the square floor, in metres
};

class CrowdLevel {
public:
    explicit CrowdLevel(const CrowdLevelSize& size) {
        using namespace engine;
        world.MakeCurrent();
        world.SetFrameLength(1.0f / 60.0f);
        {
            World::Build build(world);
            world.CreateObject("Hub")->AddComponent<EventManager>();
            SceneObject* floor = world.CreateObject("Floor");
            floor->transform().SetPosition({0, -0.1f, 0});
            auto* ground = floor->AddComponent<BoxCollider>();
            // Centred at -0.1 and 0.2 thick, the box has its top face at y = 0, the height the
            // guards and their routes are placed at.
            ground->size = {size.floor, 0.2f, size.floor};
            ground->walkable = true;

            // Props on a square grid; guards walk the lanes between them.
            const int side =
                std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(size.props)))));
            // The side is at least 1, so a level without props does not divide by zero here. With
            // 5000 props on 160 m the side is 71, the spacing 156 / 71 or about 2.2 m, and the
            // origin about -76.9, the middle of the first cell.
            const float spacing = (size.floor - 4) / static_cast<float>(side);
            const float origin = -size.floor * 0.5f + 2 + spacing * 0.5f;
            for (int i = 0; i < size.props; ++i) {
                SceneObject* prop = world.CreateObject("Prop");
                const int row = i / side;
                prop->transform().SetPosition({origin + spacing * static_cast<float>(i % side), 0.25f,
                                               origin + spacing * static_cast<float>(row)});
                prop->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
            }

            world.CreateObject("Alarm")->AddComponent<Alarm>();

            SceneObject* p = world.CreateObject("Player");
            p->SetLayer(eLayers::Player);
            p->transform().SetPosition({size.floor * 0.5f - 1, 0, size.floor * 0.5f - 1});
            auto* body = p->AddComponent<Rigidbody>();
            body->isKinematic = true;
            body->useGravity = false;
            p->AddComponent<BoxCollider>()->center = {0, 0.9f, 0};
            p->AddComponent<ShapeShifter>();

            // Guards start between the props (or on a grid of their own on a bare floor) and
            // walk one cell forward and back.
            const int cells =
                size.props > 0
                    ? std::max(1, side - 1)
                    : std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(size.guards)))));
            const float cell = size.props > 0 ? spacing : (size.floor - 4) / static_cast<float>(cells + 1);
            // Half a spacing past the first prop, so the lanes run midway between the props in
            // both directions.
            const float lane0 = size.props > 0 ? origin + spacing * 0.5f : -size.floor * 0.5f + 2 + cell;
            const int rows = (size.guards + cells - 1) / cells;
            // Spreads the guards' rows over the depth of the grid. By default 1000 guards in 70
            // cells make 15 rows, so the stride is 69 / 15 = 4 and the rows start at cells 0, 4,
            // up to 56. With more rows than cells the stride is 1 and the remainder wraps, so some
            // guards share a start.
            const int stride = std::max(1, (cells - 1) / std::max(1, rows));
            for (int i = 0; i < size.guards; ++i) {
                const float x = lane0 + cell * static_cast<float>(i % cells);
                const float z = lane0 + cell * static_cast<float>((i / cells) * stride % cells);
                SceneObject* route = world.CreateObject("Route");
                SceneObject* a = world.CreateObject("A", route);
                a->transform().SetPosition({x, 0, z});
                SceneObject* b = world.CreateObject("B", route);
                b->transform().SetPosition({x, 0, z + cell});

                SceneObject* g = world.CreateObject("Guard");
                g->SetLayer(eLayers::Enemy);
                g->transform().SetPosition({x, 0, z});
                g->AddComponent<CapsuleCollider>()->center = {0, 0.9f, 0};
                auto* vision = g->AddComponent<BoxCollider>();
                vision->isTrigger = true;
                // The trigger spans z from 0 to 3 in front of the guard, 1 m to either side, and y
                // from 0 to 2.
                vision->center = {0, 1, 1.5f};
                vision->size = {2, 2, 3};
                auto* e = g->AddComponent<Enemy>();
                e->minDistance = 0.5f;
                e->Waypoints = {a, b};
                e->VisionCone = world.CreateObject("Cone", g);
                SceneObject* slider = world.CreateObject("Slider", g);
                slider->SetActive(false);
                e->CaptureSlider = slider->AddComponent<Image>();
            }

            for (int i = 0; i < size.bullets; ++i) {
                SceneObject* shot = world.CreateObject("Bullet");
                const int layer = i / 20;
                // Layers of 20, one metre apart: 200 bullets fill heights 20 to 29, clear of the
                // props and guards below.
                shot->transform().SetPosition(
                    {static_cast<float>(i % 20) - 10, 20 + static_cast<float>(layer), -size.floor * 0.25f});
                auto* rb = shot->AddComponent<Rigidbody>();
                rb->useGravity = false;
                shot->AddComponent<SphereCollider>()->radius = 0.05f;
                auto* bullet = shot->AddComponent<Bullet>();
                bullet->m_LifeTime = 1e6f;
                bullet->SetRefs();
                bullets.push_back(bullet);
            }
        }
        for (Bullet* b : bullets)
            b->AddForce({0, 0, 2}, 1);
    }

    engine::World world;
    // Plain pointers to components that live in world, in the order they were created; they must
    // not be used after it is gone.
    std::vector<Bullet*> bullets;
};

} // namespace support
