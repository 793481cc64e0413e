/*
 * Works in viewport coordinates, where the screen runs from 0 to 1 on both axes, and converts to
 * screen positions at the end. While the point is visible the arrow is left untouched, so hiding
 * it is up to the caller.
 */
#include "game/level/ScreenGuide.h"

#include "engine/core/Camera.h"
#include "engine/core/Transform.h"

#include <cmath>

using namespace engine;

bool PlaceScreenGuide(const Camera& camera, const Vector3& worldPoint, Transform& marker, Transform* arrow,
                      float xHalfAxis) {
    Vector3 v = camera.WorldToViewport(worldPoint);
    if (v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1) {
        marker.SetPosition(camera.ViewportToScreen(v));
        return true;
    }
    // 0 straight above the centre, growing clockwise.
    float a = std::atan2(v.x - 0.5f, v.y - 0.5f);
    // Radians become degrees, negated because a grows clockwise: a point straight to the right
    // gives -90.
    if (arrow) arrow->SetLocalEulerAngles(Vector3(0, 0, a * -57.29578f));
    marker.SetPosition(camera.ViewportToScreen(
        Vector3(0.5f + xHalfAxis * std::sin(a), 0.5f + 0.5f * std::cos(a), camera.nearClipPlane + 0.01f)));
    return false;
}
