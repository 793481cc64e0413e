/*
 * Gathers the colliders that count as walls by putting box colliders of the world's objects
 * through a chain of exclusions and deriving frames, half size and a floor circle for those that
 * pass.
 */
#include "engine/render/WallBoxes.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Scenery.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine::render {

namespace {

constexpr float kWallHeight = 2.0f;

} // namespace

void WallBoxes(World& world, std::vector<WallBox>& out) {
    out.clear();
    world.ForEachObject(false, [&out](SceneObject& sceneObj) {
        sceneObj.ForEachComponent<BoxCollider>([&out](BoxCollider& box) {
            if (!box.isLive() || box.isTrigger || box.walkable) return;
            if (box.sceneObject().GetComponentInParent<Rigidbody>()) return; // moves: not scenery
            const glm::mat4 m = ModelOf(box.transform());
            const glm::vec3 c{box.center.x, box.center.y, box.center.z};
            const glm::vec3 half = glm::vec3{box.size.x, box.size.y, box.size.z} / 2.0f;
            // Its world height from the frame's vertical column (walls stand upright).
            const float height = 2 * half.y * glm::length(glm::vec3(m[1]));
            // A size.y of 1 under a column of length 2 gives 2 * 0.5 * 2 = 2, which stays; only
            // lower boxes drop out.
            if (height < kWallHeight) return;
            WallBox b;
            b.boxToWorld = glm::scale(glm::translate(m, c), half);
            // No scale here, unlike boxToWorld, so results are in collider units and compare with
            // half, not with 1.
            b.worldToBox = glm::translate(glm::mat4(1), -c) * glm::inverse(m);
            b.half = half;
            const glm::vec3 centre = glm::vec3(m * glm::vec4(c, 1));
            b.centre = {centre.x, centre.z};
            // With w at 0 the translation drops out; the sum of the two half diagonals is at least
            // as long as either.
            b.radius = glm::length(glm::vec3(m * glm::vec4(half, 0))) +
                       glm::length(glm::vec3(m * glm::vec4(half.x, 0, -half.z, 0)));
            out.push_back(b);
        });
        return true;
    });
}

} // namespace engine::render
