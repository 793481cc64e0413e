#pragma once

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InOutSine };

// The eased fraction for a time fraction t in [0, 1]; 0 and 1 map to themselves.
float Evaluate(Ease ease, float t);

} // namespace engine
