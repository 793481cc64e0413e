/*
 * Enters Animator and HingedLeaf in the shared type registry, each under its class name as text.
 */
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/animation/HingedLeaf.h"
#include "engine/core/Types.h"

namespace engine {

void RegisterAnimationTypes() {
    TypeRegistry::instance().Add<Animator>("Animator");
    TypeRegistry::instance().Add<HingedLeaf>("HingedLeaf");
}

} // namespace engine
