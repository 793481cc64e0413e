#pragma once

#include "engine/animation/AnimatorController.h"
#include "engine/animation/StateBehaviour.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"

#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// Plays an animator controller: parameters by name or by precomputed id, one current state per
// layer, transitions, clip events and state behaviours. Advances once a frame, after the late
// handlers. Parameters and states go back to the controller's defaults when it is re-enabled.
class Animator : public Component {
public:
    AssetRef<AnimatorController> controller;
    float speed = 1;
    bool keepStateOnDeactivate = false;

    // The id of a parameter or state name; the same name always gives the same id.
    static int NameHash(std::string_view name);

    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;
    // A trigger stays set until a transition that tests it is taken, or it is reset.
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);

    // Switches the layer (-1: the first layer holding the state) to the state at its next step,
    // starting at normalizedTime (negative infinity: from the start).
    static constexpr float kFromStart = -std::numeric_limits<float>::infinity();
    void Play(std::string_view state, int layer = -1, float normalizedTime = kFromStart);
    void Play(int stateId, int layer = -1, float normalizedTime = kFromStart);

    int layerCount() const { return static_cast<int>(layers_.size()); }
    // Empty info (no name) when the layer does not exist or has not entered a state yet.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;

    // One animator step; the animator system calls it.
    void Advance(float dt);
    // Back to the controller's default parameters and states.
    void Rebind();

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    struct Layer {
        int state = -1;
        float time = 0;          // seconds in the current state
        bool freshStart = false; // events at the current time still due
        int pending = -1;        // state asked for by Play
        float pendingTime = 0;
        // Behaviour instances, per state of the layer.
        std::vector<std::vector<std::unique_ptr<StateBehaviour>>> behaviours;
    };

    bool Ready() const;
    int ParamIndex(std::string_view name) const;
    int ParamIndex(int id) const;
    void SetParam(int index, AnimatorParameterType expected, float value, std::string_view what);
    float GetParam(int index, AnimatorParameterType expected, std::string_view what) const;
    void ReportMissing(std::string_view what) const;
    void PlayIndex(int layer, int state, float normalizedTime);
    void Enter(int layer, int state, float normalizedTime);
    void Exit(int layer);
    void FireEvents(int layer, float from, float to, bool inclusive);
    bool TryTransitions(int layer, float prevNorm, float norm);
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const AnimatorTransition& t, const AnimatorState& s, float prevNorm,
                         float norm) const;
    const AnimatorState& StateAt(int layer, int state) const;
    static float LengthOf(const AnimatorState& s);

    const AnimatorController* bound_ = nullptr;
    std::vector<float> values_;
    std::unordered_map<int, int> paramById_;
    std::vector<Layer> layers_;
    bool needsRebind_ = false;
    mutable std::set<std::string, std::less<>> reported_;
};

} // namespace engine
