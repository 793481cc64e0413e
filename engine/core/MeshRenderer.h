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
    bool emissive = false;    // glows: drawn at full colour, unlit
    bool transparent = false; // blended by its colour's alpha, drawn after the opaque meshes
    float shadow = 0;         // radius of a round shadow on the floor under it; 0: none
    float arc = 90;           // the opening of the "fan" shape, in degrees

    void VisitFields(FieldVisitor& v) override;
};

} // namespace engine
