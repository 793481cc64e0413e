#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction; // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A camera looking down its forward (+Z) axis. Viewport: (0, 0) bottom-left to (1, 1)
// top-right, z the distance in front of the camera (negative behind). Screen: pixels from
// the bottom-left corner.
class Camera : public Component {
public:
    float fieldOfView = 60; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5; // half the view's height, in scene units
    bool isMain = true;         // the one game code means by "the main camera"

    // The first active, enabled camera marked main in the current world.
    static Camera* main();

    Vector3 WorldToViewport(const Vector3& p) const;
    Vector3 ViewportToScreen(const Vector3& v) const;
    Vector3 WorldToScreen(const Vector3& p) const { return ViewportToScreen(WorldToViewport(p)); }
    Vector3 ScreenToViewportPoint(const Vector3& s) const;
    Ray ViewportRay(const Vector2& v) const;
    Ray ScreenRay(const Vector2& s) const;
    float aspect() const;

    void VisitFields(FieldVisitor& v) override;
};

} // namespace engine
