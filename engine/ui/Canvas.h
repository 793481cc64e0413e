#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

// The root of a UI tree. A screen-space canvas covers the screen: its children's positions are
// screen pixels from the bottom-left corner. On waking it places its tree from the rect
// transforms' anchors and anchored positions (on a screen wider than tall, their landscape
// placements where they have one).
class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpace, WorldSpace };
    RenderMode renderMode = RenderMode::ScreenSpace;
    int sortingOrder = 0;

    bool screenSpace() const { return renderMode == RenderMode::ScreenSpace; }
    // Places the canvas over the screen and lays out its tree again.
    void Layout();

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnCreate() override;
};

template <> struct EnumNames<Canvas::RenderMode> {
    static constexpr std::string_view names[] = {"ScreenSpace", "WorldSpace"};
};

} // namespace engine
