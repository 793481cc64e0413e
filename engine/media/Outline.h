#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

// Draws an outline around the object's meshes while the component is enabled.
class Outline : public Component {
public:
    Color OutlineColor = Color::white();
    float OutlineWidth = 2; // pixels
    void VisitFields(FieldVisitor& v) override;
};

} // namespace engine
