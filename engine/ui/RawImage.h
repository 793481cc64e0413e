#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

#include <string>

namespace engine {

// A texture drawn in its rectangle as it is.
class RawImage : public Component {
public:
    std::string texture;
    Color color = Color::white();

    void VisitFields(FieldVisitor& v) override;
};

} // namespace engine
