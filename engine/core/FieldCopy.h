#pragma once

#include "engine/core/CallbackList.h"
#include "engine/core/Fields.h"

#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

// A component's field values, captured in visit order; lists and records nest.
struct FieldValue {
    struct RefValue {
        Object* target = nullptr;
    };
    using List = std::vector<FieldValue>;
    std::variant<bool, int, float, std::string, Vector2, Vector3, Quaternion, Color, Curve, RefValue,
                 std::shared_ptr<Asset>, CallbackList, List>
        v;
};

FieldValue::List CaptureFields(Component& c);
// Writes captured values back; references to objects in remap are pointed at their copies.
void ApplyFields(Component& c, const FieldValue::List& values,
                 const std::unordered_map<const Object*, Object*>& remap);
// Copies every field of src into dst (same class).
void CopyFields(Component& src, Component& dst, const std::unordered_map<const Object*, Object*>& remap);

} // namespace engine
