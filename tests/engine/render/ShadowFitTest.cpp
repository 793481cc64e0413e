// Where the key light's shadow map lies: over all the camera sees, tight, and on a grid that a
// moving camera does not slide.
#include "engine/render/ShadowFit.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace engine::render;

const glm::vec3 kLight = glm::normalize(glm::vec3(-0.4f, -1.0f, 0.5f));
constexpr int kTexels = 2048;

// The follow camera of a level: 17 m up, 10.5 m behind, 57 degrees down, portrait.
glm::mat4 FollowCamera(glm::vec3 player) {
    const glm::mat4 world = glm::translate(glm::mat4(1), player + glm::vec3(0, 17, -10.5f)) *
                            glm::mat4_cast(glm::quat(glm::radians(glm::vec3(57, 0, 0))));
    return glm::perspectiveLH_NO(glm::radians(52.0f), 540.0f / 960, 0.5f, 150.0f) * glm::inverse(world);
}

// Where the camera's pixel (x, y in -1..1) meets the floor.
glm::vec3 OnFloor(const glm::mat4& camera, float x, float y) {
    const glm::mat4 inverse = glm::inverse(camera);
    glm::vec4 a = inverse * glm::vec4(x, y, -1, 1), b = inverse * glm::vec4(x, y, 1, 1);
    const glm::vec3 p = glm::vec3(a) / a.w, q = glm::vec3(b) / b.w;
    return p + (q - p) * (p.y / (p.y - q.y));
}

glm::vec3 InMap(const ShadowFit& fit, const glm::vec3& p) {
    const glm::vec4 c = fit.viewProjection * glm::vec4(p, 1);
    return glm::vec3(c) / c.w;
}

TEST(ShadowFitTest, EveryFloorPointSeenAndWhatCastsOnItLieInTheMap) {
    const glm::mat4 camera = FollowCamera({12, 0, 30});
    const ShadowFit fit = FitShadowMap(camera, kLight, kTexels);
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) {
            const glm::vec3 floor = OnFloor(camera, -1 + i / 4.0f, -1 + j / 4.0f);
            // A wall's top 2.5 m up whose shadow falls there, and a lamp 4 m up.
            for (float height : {0.0f, 2.5f, 4.0f}) {
                const glm::vec3 m = InMap(fit, floor - kLight * (height / -kLight.y));
                EXPECT_TRUE(std::fabs(m.x) <= 1 && std::fabs(m.y) <= 1 && std::fabs(m.z) <= 1)
                    << "pixel " << i << "," << j << " at " << height << " m lies out of the map (" << m.x
                    << ", " << m.y << ", " << m.z << ")";
            }
        }
    // Over the view, not the level: about 30 m across, under 1.5 cm a texel.
    EXPECT_LT(fit.texelSize * kTexels, 36.0f);
    EXPECT_LT(fit.texelSize, 0.018f);
}

TEST(ShadowFitTest, AMovingCameraMovesTheMapByWholeTexels) {
    const glm::vec3 wallCorner{3.3f, 2.5f, 41.7f};
    auto texel = [&](const ShadowFit& fit) {
        return (glm::vec2(InMap(fit, wallCorner)) * 0.5f + 0.5f) * static_cast<float>(kTexels);
    };
    const ShadowFit before = FitShadowMap(FollowCamera({12, 0, 30}), kLight, kTexels);
    for (const glm::vec3 step :
         {glm::vec3(0.013f, 0, 0.021f), glm::vec3(-0.37f, 0, 1.13f), glm::vec3(2.9f, 0, -4.4f)}) {
        const ShadowFit after = FitShadowMap(FollowCamera(glm::vec3(12, 0, 30) + step), kLight, kTexels);
        EXPECT_FLOAT_EQ(after.texelSize, before.texelSize);
        const glm::vec2 moved = texel(after) - texel(before);
        EXPECT_NEAR(moved.x, std::round(moved.x), 0.02f) << "the corner slid within a texel";
        EXPECT_NEAR(moved.y, std::round(moved.y), 0.02f) << "the corner slid within a texel";
    }
}

} // namespace
