/*
 * Carries the data of a text label, with VisitFields to hand its fields to a visitor.
 */
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

#include <string>

namespace engine {

// A text label.
class Text : public Component {
public:
    std::string text;
    Color color = Color::black();
    int fontSize = 14;

    void VisitFields(FieldVisitor& v) override;
};

} // namespace engine
