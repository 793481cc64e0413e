/*
 * Converts between world, viewport and screen coordinates from the camera's transform and the
 * world's current screen size. Points go from world to viewport to pixels; rays go back from
 * pixels to viewport to world, and both directions must use the same field of view, aspect and
 * orthographic size to agree.
 */
#include "engine/core/Camera.h"
#include "engine/core/Fields.h"
#include "engine/core/MathUtil.h"
#include "engine/core/World.h"

#include <cmath>

namespace engine {

Camera* Camera::main() {
    World* w = World::current();
    if (!w) return nullptr;
    return w->FindFirstEnabled<Camera>([](const Camera& c) { return c.isMain; });
}

float Camera::aspect() const {
    Vector2 s = world().screenSize;
    // A screen without height counts as square, which avoids a division by zero.
    return s.y > 0 ? s.x / s.y : 1.0f;
}

Vector3 Camera::WorldToViewport(const Vector3& p) const {
    const Transform& t = transform();
    // Undoing the camera's position and rotation leaves x to the right, y up and z as depth,
    // without the transform's scale.
    Vector3 local = Quaternion::Inverse(t.rotation()) * (p - t.position());
    float halfH, halfW;
    if (orthographic) {
        halfH = orthographicSize;
        halfW = halfH * aspect();
        return {local.x / halfW * 0.5f + 0.5f, local.y / halfH * 0.5f + 0.5f, local.z};
    }
    float tanHalf = std::tan(fieldOfView * math::Deg2Rad * 0.5f);
    // A point level with the camera would divide by zero, so a tiny depth stands in; the returned
    // z stays 0.
    float z = local.z != 0 ? local.z : 1e-6f;
    halfH = z * tanHalf;
    halfW = halfH * aspect();
    // With a 60 degree view, depth 10 gives halfH = 5.77, so local y = 5.77 lands at 1 and y = 0
    // at 0.5. Behind the camera halfH is negative and x and y come out mirrored, so callers need
    // to check z.
    return {local.x / halfW * 0.5f + 0.5f, local.y / halfH * 0.5f + 0.5f, local.z};
}

Vector3 Camera::ViewportToScreen(const Vector3& v) const {
    Vector2 s = world().screenSize;
    return {v.x * s.x, v.y * s.y, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& sp) const {
    Vector2 s = world().screenSize;
    return {s.x > 0 ? sp.x / s.x : 0, s.y > 0 ? sp.y / s.y : 0, sp.z};
}

Ray Camera::ViewportRay(const Vector2& v) const {
    const Transform& t = transform();
    // Maps 0..1 to -1..1, the reverse of the 0.5 scale and shift in WorldToViewport.
    float nx = v.x * 2 - 1, ny = v.y * 2 - 1;
    if (orthographic) {
        // Orthographic rays are parallel, so the viewport point shifts the origin, on the near
        // plane; perspective rays all start at the camera and differ in direction.
        Vector3 offset{nx * orthographicSize * aspect(), ny * orthographicSize, nearClipPlane};
        return {t.TransformPoint(Vector3{}) + t.rotation() * offset, t.forward()};
    }
    float tanHalf = std::tan(fieldOfView * math::Deg2Rad * 0.5f);
    Vector3 dir = t.rotation() * Vector3{nx * tanHalf * aspect(), ny * tanHalf, 1.0f};
    return {t.position(), dir.normalized()};
}

Ray Camera::ScreenRay(const Vector2& sp) const {
    Vector3 v = ScreenToViewportPoint({sp.x, sp.y, 0});
    return ViewportRay({v.x, v.y});
}

void Camera::VisitFields(FieldVisitor& v) {
    v.Field("fieldOfView", fieldOfView);
    v.Field("nearClipPlane", nearClipPlane);
    v.Field("farClipPlane", farClipPlane);
    v.Field("orthographic", orthographic);
    v.Field("orthographicSize", orthographicSize);
    v.Field("isMain", isMain);
}

} // namespace engine
