/*
 * Fits a screen-space canvas to the screen, then places the UI tree below it, on creation and at
 * each Layout call.
 */
#include "engine/ui/Canvas.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {

void LayoutChildren(SceneObject& sceneObj, bool landscape) {
    for (auto& child : sceneObj.children()) {
        auto* r = child->GetComponent<UiRect>();
        if (!r) continue; // plain objects keep their placement, and so do their children
        // Parent before children: a child's anchors are resolved against its parent's size and
        // pivot.
        r->ApplyAuthoredPosition(landscape);
        LayoutChildren(*child, landscape);
    }
}

} // namespace

void Canvas::OnCreate() {
    Layout();
}

void Canvas::Layout() {
    if (screenSpace()) {
        const Vector2 s = world().screenSize;
        Transform& t = transform();
        // On a 540 x 960 screen the centre is (270, 480); with the pivot also centred, the
        // rectangle starts at (0, 0).
        t.SetPosition({s.x * 0.5f, s.y * 0.5f, 0});
        t.SetRotation(Quaternion::identity());
        t.SetLocalScale(Vector3::one());
        if (auto* r = GetComponent<UiRect>()) r->pivot = {0.5f, 0.5f};
    }
    const Vector2 s = world().screenSize;
    // A square screen counts as upright.
    LayoutChildren(sceneObject(), s.x > s.y);
}

void Canvas::VisitFields(FieldVisitor& v) {
    v.Field("renderMode", renderMode);
    v.Field("sortingOrder", sortingOrder);
}

} // namespace engine
