/*
 * Places a canvas and the UI objects below it. A screen-space canvas is first centred on the
 * screen, then LayoutChildren walks down the tree, applying authored positions and going no deeper
 * below a child without a RectTransform.
 */
#include "engine/ui/Canvas.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

void LayoutChildren(GameObject& go) {
    for (auto& child : go.children()) {
        auto* r = child->GetComponent<RectTransform>();
        if (!r) continue; // plain objects keep their placement, and so do their children
        r->ApplyAuthoredPosition();
        LayoutChildren(*child);
    }
}

} // namespace

void Canvas::Awake() {
    Layout();
}

void Canvas::Layout() {
    if (screenSpace()) {
        Vector2 s = world().screenSize;
        Transform& t = transform();
        t.SetPosition({s.x * 0.5f, s.y * 0.5f, 0});
        t.SetRotation(Quaternion::identity());
        t.SetLocalScale(Vector3::one());
        // Must agree with the centre pivot that RectTransform::ParentPivot reports for a
        // screen-space canvas.
        if (auto* r = GetComponent<RectTransform>()) r->pivot = {0.5f, 0.5f};
    }
    LayoutChildren(gameObject());
}

void Canvas::VisitFields(FieldVisitor& v) {
    v.Field("renderMode", renderMode);
    v.Field("sortingOrder", sortingOrder);
}

} // namespace engine
