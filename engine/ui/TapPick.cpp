/*
 * Picks the object a tap is meant for. It gathers the scene objects that have a live behaviour
 * answering taps, projects the corners of their solid colliders to a screen rectangle, and keeps
 * the one nearest the point within the radius. The result is empty when none qualifies.
 */
#include "engine/ui/TapPick.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace engine {

namespace {

struct Projected {
    // The bounds start inside out, so the first point added sets all of them.
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    float depth = std::numeric_limits<float>::max(); // the nearest corner's distance
    bool behind = false;
    bool any = false;

    void Add(const Camera& cam, const Vector3& world, float near) {
        Vector3 s = cam.WorldToScreen(world);
        // One corner before the near plane marks the whole object, since its rectangle could not
        // be relied on.
        if (s.z < near) behind = true;
        minX = std::min(minX, s.x);
        maxX = std::max(maxX, s.x);
        minY = std::min(minY, s.y);
        maxY = std::max(maxY, s.y);
        depth = std::min(depth, s.z);
        any = true;
    }
};

void AddColliders(const Camera& cam, SceneObject& sceneObj, Projected& out) {
    for (Collider* c : sceneObj.GetComponentsInChildren<Collider>()) {
        if (c->isTrigger || !c->isLive()) continue;
        const Vector3 half = c->boundsSize() * 0.5f;
        const Transform& t = c->transform();
        // The three low bits of i choose the signs: i = 5 is +x, -y, +z.
        for (int i = 0; i < 8; ++i) {
            Vector3 corner{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                           (i & 4) ? half.z : -half.z};
            out.Add(cam, t.TransformPoint(c->center + corner), cam.nearClipPlane);
        }
    }
}

} // namespace

std::optional<TapPick> PickTapTarget(World& world, const Camera& camera, Vector2 point, float radius) {
    std::vector<SceneObject*> candidates;
    // An object with several answering behaviours is listed once.
    for (Behaviour* b : world.FindAll<Behaviour>())
        if (b->isLive() && b->answersTaps() &&
            std::find(candidates.begin(), candidates.end(), &b->sceneObject()) == candidates.end())
            candidates.push_back(&b->sceneObject());

    std::optional<TapPick> best;
    float bestDistance = 0, bestDepth = 0;
    for (SceneObject* sceneObj : candidates) {
        Projected r;
        AddColliders(camera, *sceneObj, r);
        // Without a usable collider the object is measured as a single point, its position.
        if (!r.any) r.Add(camera, sceneObj->transform().position(), camera.nearClipPlane);
        if (r.behind) continue; // not drawn whole: behind the camera or cut by its near plane
        // Clamping gives the nearest point of the rectangle: for a tap at (100, 50) and a
        // rectangle spanning 120 to 200 by 40 to 80, aim is (120, 50) at distance 20. Inside it,
        // aim is the tap itself and the distance is 0.
        const Vector2 aim{std::clamp(point.x, r.minX, r.maxX), std::clamp(point.y, r.minY, r.maxY)};
        const float distance = (point - aim).magnitude();
        if (distance > radius) continue;
        // Depth decides only between equal distances, as when the tap lies inside both rectangles;
        // on a full tie the earlier candidate stays.
        if (best && (distance > bestDistance || (distance == bestDistance && r.depth >= bestDepth))) continue;
        best = TapPick{sceneObj, aim};
        bestDistance = distance;
        bestDepth = r.depth;
    }
    return best;
}

} // namespace engine
