#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/animation/StateBehaviour.h"
#include "engine/core/Asset.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0; // bools and triggers: non-zero is set
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

// If / IfNot test a bool or trigger; the others compare a float or int with the threshold.
struct AnimatorCondition {
    ConditionMode mode = ConditionMode::If;
    std::string parameter;
    float threshold = 0;
};

// Taken on the first animator step where every condition holds (and, with an exit time, once the
// source state has played that far). Triggers it tests are used up when it is taken.
struct AnimatorTransition {
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1; // normalized time of the source state
    float offset = 0;   // normalized time the destination starts at
    // For transitions from any state: whether they may restart the state already playing.
    bool canTransitionToSelf = true;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip; // none: a state that only waits
    float speed = 1;
    std::vector<AnimatorTransition> transitions;
    // Each animator makes its own behaviour instances from these.
    std::vector<StateBehaviourRegistry::Factory> behaviours;
};

struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    int defaultState = 0;
    std::vector<AnimatorTransition> anyStateTransitions; // tested before the current state's own
    int FindState(std::string_view state) const;
};

// The state machines and parameters an animator plays; shared by every animator using it.
class AnimatorController : public Asset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    int FindParameter(std::string_view name) const;
    AnimatorParameter& AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0);
    AnimatorLayer& AddLayer(std::string name);
    AnimatorState& AddState(int layer, std::string name, std::shared_ptr<AnimationClip> clip = nullptr);
    AnimatorTransition& AddTransition(int layer, std::string_view from, std::string to);
    AnimatorTransition& AddAnyStateTransition(int layer, std::string to);

    // The first authoring mistake (a transition to a missing state, a condition on a missing
    // parameter or of the wrong kind), or empty when there is none.
    std::string Validate() const;
};

// Resolves a clip named in a controller file; null when there is no such clip.
using ClipResolver = std::function<std::shared_ptr<AnimationClip>(std::string_view name)>;

} // namespace engine
