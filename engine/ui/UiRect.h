#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

#include <vector>

namespace engine {

// A rectangle in screen pixels.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0; // bottom-left corner and size
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

// Where a rectangle goes on its parent: anchors, pivot, size and anchored position.
struct UiPlacement {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition;
    void VisitFields(FieldVisitor& v);
};

// The rectangle of a UI object. Its pivot sits at the object's position; its size is sizeDelta
// plus the share of the parent's size between the anchors. The anchored position (the pivot's
// offset from the anchors' reference point in the parent) is applied when the canvas lays out
// the scene; after that the transform's position is what counts, so code may move UI objects
// by setting their position in screen pixels. A rect may carry a second placement for a screen
// wider than tall (a phone on its side), which the layout uses there instead of its own.
class UiRect : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};

    // Size in the parent's units (before scale).
    Vector2 size() const;
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 p);
    // Where the rectangle lies on the screen (the object's position and scale, no rotation).
    ScreenRect screenRect() const;

    // At most one: the placement on a landscape screen (none: the same as upright).
    std::vector<UiPlacement> landscape;

    // Puts the object at its authored place, the landscape one on a landscape screen; the canvas
    // layout calls it.
    void ApplyAuthoredPosition(bool landscapeScreen = false);

    void VisitFields(FieldVisitor& v) override;

private:
    Vector2 ParentSize() const;
    Vector2 ParentPivot() const;
    Vector2 AnchorReference() const;
    Vector2 anchoredPosition_; // the authored value, applied at layout
    // The upright placement, kept while the landscape one is in use.
    std::vector<UiPlacement> upright_;
};

} // namespace engine
