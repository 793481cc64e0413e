#pragma once

#include <string_view>

namespace engine {
class Transform;
}

struct TransformExtensions {
    // The first descendant named aName: each level's direct children are tried before going
    // deeper, child by child. None when the subtree has no such object.
    static engine::Transform* FindDeepChild(engine::Transform& aParent, std::string_view aName);
};
