#pragma once

#include "engine/core/SceneObject.h"
#include "engine/core/Vector3.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationAgent.h"
#include "engine/physics/Collider.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace engine {

// Triangles of the level: walkable tops get the walkable area, everything else blocks.
struct WalkableGeometry {
    static constexpr float kMaxSlope = 45; // degrees
    // Recast's area ids (RC_WALKABLE_AREA, RC_NULL_AREA).
    static constexpr unsigned char kWalkableArea = 63;
    static constexpr unsigned char kNullArea = 0;

    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    std::vector<std::array<Vector3, 3>> floors; // walkable triangles, for exact heights

    // Every enabled static solid collider, except those on agents. Inactive objects count too:
    // levels switch on and off in play, and the mesh (built or baked once per scene) must hold
    // every level's floors, walls and props whichever one is in play when it is made.
    void Collect(World& world) {
        world.ForEachObject(true, [&](SceneObject& sceneObj) {
            if (sceneObj.GetComponentInParent<NavigationAgent>(true)) return true;
            for (Collider* c : sceneObj.GetComponents<Collider>())
                if (c->enabled() && !c->isTrigger && !c->attachedRigidbody()) AddBox(*c);
            return true;
        });
    }

    void AddBox(const Collider& c) {
        const Transform& t = c.sceneObject().transform();
        const Vector3 h = c.boundsSize() * 0.5f;
        const int base = static_cast<int>(verts.size() / 3);
        std::array<Vector3, 8> corners;
        for (int i = 0; i < 8; ++i) {
            const Vector3 local{c.center.x + (i & 1 ? h.x : -h.x), c.center.y + (i & 2 ? h.y : -h.y),
                                c.center.z + (i & 4 ? h.z : -h.z)};
            corners[i] = t.TransformPoint(local);
            verts.insert(verts.end(), {corners[i].x, corners[i].y, corners[i].z});
        }
        const Vector3 mid = t.TransformPoint(c.center);
        static constexpr int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                            {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
        const float minUp = std::cos(kMaxSlope * 3.14159265f / 180);
        for (const auto& f : faces) {
            for (const auto& tri :
                 {std::array<int, 3>{f[0], f[1], f[2]}, std::array<int, 3>{f[0], f[2], f[3]}}) {
                std::array<int, 3> v = tri;
                const Vector3 n =
                    Vector3::Cross(corners[v[1]] - corners[v[0]], corners[v[2]] - corners[v[0]]);
                const Vector3 out = (corners[v[0]] + corners[v[1]] + corners[v[2]]) * (1.0f / 3) - mid;
                // Recast reads the winding: outward faces only.
                if (Vector3::Dot(n, out) < 0) std::swap(v[1], v[2]);
                const Vector3 nn =
                    Vector3::Cross(corners[v[1]] - corners[v[0]], corners[v[2]] - corners[v[0]]).normalized();
                const bool walk = c.walkable && nn.y >= minUp;
                if (walk) floors.push_back({corners[v[0]], corners[v[1]], corners[v[2]]});
                tris.insert(tris.end(), {base + v[0], base + v[1], base + v[2]});
                areas.push_back(walk ? kWalkableArea : kNullArea);
            }
        }
    }
};

} // namespace engine
