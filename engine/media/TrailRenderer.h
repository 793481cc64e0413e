#pragma once

#include "engine/core/Component.h"

namespace engine {

// A trail left behind a moving object (a weapon's swing) while it emits.
class TrailRenderer : public Component {
public:
    bool emitting = true;
    float time = 0.5f; // seconds a trail point lasts
    void VisitFields(FieldVisitor& v) override;
};

} // namespace engine
