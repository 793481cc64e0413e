/*
 * Builds an animator controller piece by piece and checks that its names fit together. Layers,
 * states and parameters sit in vectors and are found by a linear search on the name, while a
 * transition keeps its target as a name rather than an index. Adding checks little, so a target
 * may be named before it exists, and Validate then reports the first link that does not hold.
 */
#include "engine/animation/AnimatorController.h"

#include <stdexcept>

namespace engine {

int AnimatorLayer::FindState(std::string_view state) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// The reference points into the vector, so a later AddParameter may leave it dangling; the other
// Add methods have the same limit for their own lists.
AnimatorParameter& AnimatorController::AddParameter(std::string name, AnimatorParameterType type,
                                                    float defaultValue) {
    parameters.push_back({std::move(name), type, defaultValue});
    return parameters.back();
}

AnimatorLayer& AnimatorController::AddLayer(std::string name) {
    layers.push_back({});
    layers.back().name = std::move(name);
    return layers.back();
}

AnimatorState& AnimatorController::AddState(int layer, std::string name,
                                            std::shared_ptr<AnimationClip> clip) {
    // A missing layer makes at throw std::out_of_range; a negative index turns into a huge one in
    // the cast and is caught the same way.
    auto& states = layers.at(static_cast<std::size_t>(layer)).states;
    states.push_back({});
    states.back().name = std::move(name);
    states.back().clip = std::move(clip);
    return states.back();
}

AnimatorTransition& AnimatorController::AddTransition(int layer, std::string_view from, std::string to) {
    AnimatorLayer& l = layers.at(static_cast<std::size_t>(layer));
    int s = l.FindState(from);
    if (s < 0) throw std::invalid_argument("no state '" + std::string(from) + "' in layer '" + l.name + "'");
    auto& list = l.states[static_cast<std::size_t>(s)].transitions;
    list.push_back({});
    // The target is not looked up here, so it may be a state added later; only the source has to
    // exist already.
    list.back().to = std::move(to);
    return list.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(int layer, std::string to) {
    auto& list = layers.at(static_cast<std::size_t>(layer)).anyStateTransitions;
    list.push_back({});
    list.back().to = std::move(to);
    return list.back();
}

std::string AnimatorController::Validate() const {
    auto checkTransition = [&](const AnimatorLayer& l, const std::string& from,
                               const AnimatorTransition& t) -> std::string {
        std::string where = "layer '" + l.name + "', transition " + from + " -> '" + t.to + "'";
        if (l.FindState(t.to) < 0) return where + ": no state '" + t.to + "'";
        for (const auto& c : t.conditions) {
            int p = FindParameter(c.parameter);
            if (p < 0) return where + ": no parameter '" + c.parameter + "'";
            auto type = parameters[static_cast<std::size_t>(p)].type;
            bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
            bool flagTest = c.mode == ConditionMode::If || c.mode == ConditionMode::IfNot;
            // Bools and triggers go with If and IfNot, floats and ints with the comparisons.
            // Greater on a Trigger gives flag true and flagTest false, so it is refused.
            if (flag != flagTest)
                return where + ": condition on '" + c.parameter + "' does not suit the parameter's kind";
        }
        return {};
    };
    for (const auto& l : layers) {
        // A layer without states passes, although its default index of 0 points at nothing.
        if (!l.states.empty() && (l.defaultState < 0 || l.defaultState >= static_cast<int>(l.states.size())))
            return "layer '" + l.name + "': default state out of range";
        for (const auto& t : l.anyStateTransitions)
            if (auto e = checkTransition(l, "any state", t); !e.empty()) return e;
        for (const auto& s : l.states)
            for (const auto& t : s.transitions)
                if (auto e = checkTransition(l, "'" + s.name + "'", t); !e.empty()) return e;
    }
    return {};
}

} // namespace engine
