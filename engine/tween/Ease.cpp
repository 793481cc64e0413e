/*
 * Turns a time fraction into an eased one by closed formulas. The two halves of InOutQuad meet at
 * t = 0.5, where both give 0.5.
 */
#include "engine/tween/Ease.h"
#include "engine/core/MathUtil.h"

#include <cmath>

namespace engine {

float Evaluate(Ease ease, float t) {
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2 - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InOutSine:
        return -0.5f * (std::cos(math::Pi * t) - 1);
    }
    return t;
}

} // namespace engine
