/*
 * Puts Animator into the shared type registry under the name "Animator".
 */
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/core/Types.h"

namespace engine {

void RegisterAnimationTypes() {
    TypeRegistry::instance().Add<Animator>("Animator");
}

} // namespace engine
