#include "engine/ui/UiRect.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

Vector2 Lerp2(Vector2 a, Vector2 b, Vector2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

// A screen-space canvas is as large as the screen, whatever its own fields say.
bool CoversScreen(const SceneObject& sceneObj) {
    auto* c = sceneObj.GetComponent<Canvas>();
    return c && c->screenSpace();
}

// A placement's fields, as a rect and its landscape placement both name them.
void VisitPlacement(FieldVisitor& v, Vector2& anchorMin, Vector2& anchorMax, Vector2& pivot,
                    Vector2& sizeDelta, Vector2& anchoredPosition) {
    v.Field("anchorMin", anchorMin);
    v.Field("anchorMax", anchorMax);
    v.Field("pivot", pivot);
    v.Field("sizeDelta", sizeDelta);
    v.Field("anchoredPosition", anchoredPosition);
}

} // namespace

Vector2 UiRect::ParentSize() const {
    SceneObject* p = sceneObject().parent();
    if (!p) return world().screenSize;
    if (CoversScreen(*p)) return world().screenSize;
    if (auto* r = p->GetComponent<UiRect>()) return r->size();
    return {0, 0};
}

Vector2 UiRect::ParentPivot() const {
    SceneObject* p = sceneObject().parent();
    if (!p) return {0, 0};
    if (CoversScreen(*p)) return {0.5f, 0.5f};
    if (auto* r = p->GetComponent<UiRect>()) return r->pivot;
    return {0, 0};
}

Vector2 UiRect::size() const {
    if (CoversScreen(sceneObject())) return world().screenSize;
    Vector2 ps = ParentSize();
    return {sizeDelta.x + ps.x * (anchorMax.x - anchorMin.x),
            sizeDelta.y + ps.y * (anchorMax.y - anchorMin.y)};
}

Vector2 UiRect::AnchorReference() const {
    // In the parent's local space, whose origin is the parent's pivot.
    Vector2 ps = ParentSize(), pp = ParentPivot();
    Vector2 a = Lerp2(anchorMin, anchorMax, pivot);
    return {(a.x - pp.x) * ps.x, (a.y - pp.y) * ps.y};
}

Vector2 UiRect::anchoredPosition() const {
    const Vector3& lp = transform().localPosition();
    Vector2 ref = AnchorReference();
    return {lp.x - ref.x, lp.y - ref.y};
}

void UiRect::SetAnchoredPosition(Vector2 p) {
    anchoredPosition_ = p;
    Vector2 ref = AnchorReference();
    transform().SetLocalPosition({ref.x + p.x, ref.y + p.y, transform().localPosition().z});
}

ScreenRect UiRect::screenRect() const {
    Vector3 pos = transform().position();
    Vector3 scale = transform().lossyScale();
    Vector2 s = size();
    float w = s.x * scale.x, h = s.y * scale.y;
    return {pos.x - pivot.x * w, pos.y - pivot.y * h, w, h};
}

void UiRect::ApplyAuthoredPosition(bool landscapeScreen) {
    if (!landscape.empty()) {
        // Taken from the fields the first time, so that turning back restores them.
        if (upright_.empty()) upright_.push_back({anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition_});
        const UiPlacement& p = landscapeScreen ? landscape.front() : upright_.front();
        anchorMin = p.anchorMin;
        anchorMax = p.anchorMax;
        pivot = p.pivot;
        sizeDelta = p.sizeDelta;
        anchoredPosition_ = p.anchoredPosition;
    }
    SetAnchoredPosition(anchoredPosition_);
}

void UiPlacement::VisitFields(FieldVisitor& v) {
    VisitPlacement(v, anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition);
}

void UiRect::VisitFields(FieldVisitor& v) {
    // Once laid out on its side, the fields hold the landscape placement: a copy or a writer
    // gets the upright one, as authored.
    if (!upright_.empty()) {
        UiPlacement& p = upright_.front();
        VisitPlacement(v, p.anchorMin, p.anchorMax, p.pivot, p.sizeDelta, p.anchoredPosition);
    } else {
        VisitPlacement(v, anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition_);
    }
    v.List("landscape", landscape, 1);
}

} // namespace engine
