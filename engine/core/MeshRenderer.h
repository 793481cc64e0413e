#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

#include <string>

namespace engine {

// Draws a mesh on its object while enabled. The desktop player reads the mesh name and colour;
// the rest of the engine only switches it on and off.
class MeshRenderer : public Component {
public:
    std::string mesh = "cube";
    Color color{1, 1, 1, 1};

    void VisitFields(FieldVisitor& v) override;
};

} // namespace engine
