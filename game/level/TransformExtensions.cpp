/*
 * Searches a subtree by name through recursion; a direct child wins over a deeper match, even one
 * under an earlier sibling.
 */
#include "game/level/TransformExtensions.h"

#include "engine/core/Transform.h"

engine::Transform* TransformExtensions::FindDeepChild(engine::Transform& aParent, std::string_view aName) {
    if (engine::Transform* direct = aParent.Find(aName)) return direct;
    for (int i = 0; i < aParent.childCount(); ++i)
        if (engine::Transform* found = FindDeepChild(*aParent.GetChild(i), aName)) return found;
    return nullptr;
}
