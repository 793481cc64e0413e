#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace engine {

class Component;
class SceneObject;

// Writes what a scene file could say about an object and its components, in the file's own forms
// (see docs/scene-format.md): lists, vectors and colours as number lists, rotations as Euler
// angles, enumerations by name, references by path, assets by name, bound callbacks as calls.
class FieldWriter {
public:
    // {"type": ..., "enabled": ..., fields..., "state": {...}} for one component; "state" holds what
    // VisitState shows, when there is any.
    static nlohmann::ordered_json Component(engine::Component& component);
    // The object's path from the scene root: "Level/Door".
    static std::string Path(const SceneObject& object);
};

} // namespace engine
