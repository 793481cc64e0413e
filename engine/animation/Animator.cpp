/*
 * Runs a state machine for each layer of a controller: it keeps the parameter values, moves the
 * current state's clock, fires clip events and takes transitions. The working data is built from
 * the controller by Rebind, which Ready calls when it is first needed or when the controller has
 * changed, so code that touches the data goes through Ready first. Play only notes a wanted state;
 * Advance enters it, then moves time, fires events and tries transitions, in that order for each
 * layer. Callbacks run in the middle of this and may call Play or swap the controller.
 */
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorSystem.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <cmath>

namespace engine {

namespace {

// Bool and Trigger are interchangeable for access, so SetBool may write a trigger and GetBool may
// read one. Float and Int are not.
bool IsFlag(AnimatorParameterType t) {
    return t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger;
}

const char* KindName(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Int:
        return "int";
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Trigger:
        return "trigger";
    }
    return "?";
}

} // namespace

// Used for both parameter and state names. The arithmetic is unsigned, so it wraps, and the final
// cast means that an id may be negative.
int Animator::NameHash(std::string_view name) {
    // FNV-1a: stable across runs and builds, so ids can be computed once at construction.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// ---------------------------------------------------------------- set-up

bool Animator::Ready() const {
    // Comparing the pointers catches a controller assigned straight to the field, with no setter
    // needed. The cast is there because const getters also have to trigger the rebuild.
    const AnimatorController* c = controller.get();
    if (c != bound_ || needsRebind_) const_cast<Animator*>(this)->Rebind();
    return bound_ != nullptr;
}

// Starts afresh: parameters return to their defaults and current states are dropped without their
// exit callbacks. The flag and bound_ are set before the early return, so a missing controller is
// not rebound on each call. values_ keeps the order of the controller's parameters, and one index
// serves both.
void Animator::Rebind() {
    needsRebind_ = false;
    bound_ = controller.get();
    values_.clear();
    paramById_.clear();
    layers_.clear();
    if (!bound_) return;
    for (std::size_t i = 0; i < bound_->parameters.size(); ++i) {
        values_.push_back(bound_->parameters[i].defaultValue);
        // emplace keeps the first entry, so when two names share an id, the lookup by id finds the
        // earlier parameter.
        paramById_.emplace(NameHash(bound_->parameters[i].name), static_cast<int>(i));
    }
    layers_.resize(bound_->layers.size());
    for (std::size_t l = 0; l < layers_.size(); ++l) {
        const AnimatorLayer& src = bound_->layers[l];
        Layer& run = layers_[l];
        // One list per state, at the same index as the state; Enter and Exit rely on that.
        run.behaviours.resize(src.states.size());
        for (std::size_t s = 0; s < src.states.size(); ++s)
            for (auto& make : src.states[s].behaviours)
                run.behaviours[s].push_back(make());
        // The default state is entered at the first step, so its behaviours hear of it.
        if (!src.states.empty()) {
            run.pending = src.defaultState;
            run.pendingTime = 0;
        }
    }
}

void Animator::OnActivate() {
    world().system<AnimatorSystem>().Add(*this);
}

void Animator::OnDeactivate() {
    // The system is looked up here, not demanded as in OnActivate, because there may be none to
    // leave.
    if (auto* s = world().findSystem<AnimatorSystem>()) s->Remove(*this);
    // Only a mark: the reset happens at the next Ready, so values set before then survive only if
    // no rebind is due. With keepStateOnDeactivate set, states and parameters carry on where they
    // stopped.
    if (!keepStateOnDeactivate) needsRebind_ = true;
}

void Animator::VisitFields(FieldVisitor& v) {
    v.Field("controller", controller);
    v.Field("speed", speed);
    v.Field("keepStateOnDeactivate", keepStateOnDeactivate);
}

// ---------------------------------------------------------------- parameters

void Animator::ReportMissing(std::string_view what) const {
    // Once per name: game code sets some parameters every frame.
    if (reported_.insert(std::string(what)).second)
        Log::Error("Animator on '" + sceneObject().name() + "': " + std::string(what));
}

// Returns -1 after reporting a problem, and SetParam and GetParam take a negative index as "do
// nothing", so the public accessors need no checks of their own.
int Animator::ParamIndex(std::string_view name) const {
    if (!Ready()) {
        ReportMissing("no controller");
        return -1;
    }
    int i = bound_->FindParameter(name);
    if (i < 0) ReportMissing("no parameter '" + std::string(name) + "'");
    return i;
}

int Animator::ParamIndex(int id) const {
    if (!Ready()) {
        ReportMissing("no controller");
        return -1;
    }
    // The map is filled by Rebind, so Ready has to come first.
    auto it = paramById_.find(id);
    if (it == paramById_.end()) {
        ReportMissing("no parameter with id " + std::to_string(id));
        return -1;
    }
    return it->second;
}

// A wrong type leaves the value alone: SetFloat on an int parameter is reported and ignored, while
// SetBool(true) on a trigger stores 1, just as SetTrigger does.
void Animator::SetParam(int index, AnimatorParameterType expected, float value, std::string_view what) {
    if (index < 0) return;
    const AnimatorParameter& p = bound_->parameters[static_cast<std::size_t>(index)];
    if (p.type != expected && !(IsFlag(p.type) && IsFlag(expected))) {
        ReportMissing("parameter '" + p.name + "' is a " + KindName(p.type) + ", not a " + std::string(what));
        return;
    }
    values_[static_cast<std::size_t>(index)] = value;
}

// A missing or mistyped parameter reads as 0, which GetBool turns into false.
float Animator::GetParam(int index, AnimatorParameterType expected, std::string_view what) const {
    if (index < 0) return 0;
    const AnimatorParameter& p = bound_->parameters[static_cast<std::size_t>(index)];
    if (p.type != expected && !(IsFlag(p.type) && IsFlag(expected))) {
        ReportMissing("parameter '" + p.name + "' is a " + KindName(p.type) + ", not a " + std::string(what));
        return 0;
    }
    return values_[static_cast<std::size_t>(index)];
}

void Animator::SetFloat(std::string_view n, float v) {
    SetParam(ParamIndex(n), AnimatorParameterType::Float, v, "float");
}
void Animator::SetFloat(int id, float v) {
    SetParam(ParamIndex(id), AnimatorParameterType::Float, v, "float");
}
float Animator::GetFloat(std::string_view n) const {
    return GetParam(ParamIndex(n), AnimatorParameterType::Float, "float");
}
float Animator::GetFloat(int id) const {
    return GetParam(ParamIndex(id), AnimatorParameterType::Float, "float");
}
void Animator::SetInteger(std::string_view n, int v) {
    // Ints are kept as floats like the other kinds, so they are exact only up to 16,777,216 in
    // size.
    SetParam(ParamIndex(n), AnimatorParameterType::Int, static_cast<float>(v), "int");
}
void Animator::SetInteger(int id, int v) {
    SetParam(ParamIndex(id), AnimatorParameterType::Int, static_cast<float>(v), "int");
}
int Animator::GetInteger(std::string_view n) const {
    return static_cast<int>(GetParam(ParamIndex(n), AnimatorParameterType::Int, "int"));
}
int Animator::GetInteger(int id) const {
    return static_cast<int>(GetParam(ParamIndex(id), AnimatorParameterType::Int, "int"));
}
void Animator::SetBool(std::string_view n, bool v) {
    SetParam(ParamIndex(n), AnimatorParameterType::Bool, v ? 1.f : 0.f, "bool");
}
void Animator::SetBool(int id, bool v) {
    SetParam(ParamIndex(id), AnimatorParameterType::Bool, v ? 1.f : 0.f, "bool");
}
bool Animator::GetBool(std::string_view n) const {
    return GetParam(ParamIndex(n), AnimatorParameterType::Bool, "bool") != 0;
}
bool Animator::GetBool(int id) const {
    return GetParam(ParamIndex(id), AnimatorParameterType::Bool, "bool") != 0;
}
void Animator::SetTrigger(std::string_view n) {
    // The trigger stays at 1 until a transition that tests it is taken, something writes 0, or a
    // rebind restores the default.
    SetParam(ParamIndex(n), AnimatorParameterType::Trigger, 1, "trigger");
}
void Animator::SetTrigger(int id) {
    SetParam(ParamIndex(id), AnimatorParameterType::Trigger, 1, "trigger");
}
void Animator::ResetTrigger(std::string_view n) {
    SetParam(ParamIndex(n), AnimatorParameterType::Trigger, 0, "trigger");
}
void Animator::ResetTrigger(int id) {
    SetParam(ParamIndex(id), AnimatorParameterType::Trigger, 0, "trigger");
}

// ---------------------------------------------------------------- states

const AnimatorState& Animator::StateAt(int layer, int state) const {
    // Neither index is checked: callers pass an existing layer and a state they know is not
    // negative.
    return bound_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
}

// The result is above zero even for a clip of zero or negative length, so callers can divide by
// it.
float Animator::LengthOf(const AnimatorState& s) {
    // A state without a clip counts in seconds.
    return s.clip && s.clip->length > 0 ? s.clip->length : 1.0f;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (!Ready()) {
        ReportMissing("no controller");
        return;
    }
    const int n = static_cast<int>(layers_.size());
    if (layer >= n || layer < -1) {
        ReportMissing("no layer " + std::to_string(layer));
        return;
    }
    // Layer -1 searches from layer 0 up and stops at the first that has the state: with three
    // layers it visits 0, 1 and 2, while layer 1 visits only itself.
    for (int l = layer < 0 ? 0 : layer; l < (layer < 0 ? n : layer + 1); ++l) {
        int s = bound_->layers[static_cast<std::size_t>(l)].FindState(state);
        if (s >= 0) {
            PlayIndex(l, s, normalizedTime);
            return;
        }
    }
    ReportMissing("no state '" + std::string(state) + "'" +
                  (layer >= 0 ? " on layer " + std::to_string(layer) : ""));
}

void Animator::Play(int stateId, int layer, float normalizedTime) {
    if (!Ready()) {
        ReportMissing("no controller");
        return;
    }
    for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
        // Any negative layer means all of them. A layer past the end matches nothing and ends in
        // the report below.
        if (layer >= 0 && l != layer) continue;
        const auto& states = bound_->layers[static_cast<std::size_t>(l)].states;
        for (std::size_t s = 0; s < states.size(); ++s)
            if (NameHash(states[s].name) == stateId) {
                PlayIndex(l, static_cast<int>(s), normalizedTime);
                return;
            }
    }
    ReportMissing("no state with id " + std::to_string(stateId));
}

// Nothing changes until the next Advance, so of several Play calls on one layer before it, the
// last wins. A time that is infinite or not a number becomes 0, which keeps it out of the state's
// clock.
void Animator::PlayIndex(int layer, int state, float normalizedTime) {
    Layer& run = layers_[static_cast<std::size_t>(layer)];
    run.pending = state;
    run.pendingTime = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (!Ready() || layer < 0 || layer >= static_cast<int>(layers_.size())) return info;
    const Layer& run = layers_[static_cast<std::size_t>(layer)];
    // Between a rebind and the next step no state is entered yet, so the caller gets the default
    // info. A pending Play does not show here either.
    if (run.state < 0) return info;
    const AnimatorState& s = StateAt(layer, run.state);
    info.name = s.name;
    info.nameHash = NameHash(s.name);
    info.length = LengthOf(s);
    // The clock is not wrapped, so this passes 1: a 2 s clip after 5 s gives 2.5.
    info.normalizedTime = run.time / info.length;
    return info;
}

// run.state is left as it is, so the handlers are told about the state being left; Enter replaces
// it afterwards.
void Animator::Exit(int layer) {
    Layer& run = layers_[static_cast<std::size_t>(layer)];
    if (run.state < 0) return;
    AnimatorStateInfo info = GetCurrentAnimatorStateInfo(layer);
    for (auto& b : run.behaviours[static_cast<std::size_t>(run.state)])
        b->OnExitState(*this, info, layer);
}

// Exit must run while run.state still names the old state, and the new state and time must be
// stored before the info for OnEnterState is taken. Entering the current state again restarts it,
// with both callbacks. A normalizedTime of 0.5 in a 2 s clip starts at 1 s.
void Animator::Enter(int layer, int state, float normalizedTime) {
    Exit(layer);
    Layer& run = layers_[static_cast<std::size_t>(layer)];
    run.state = state;
    run.time = normalizedTime * LengthOf(StateAt(layer, state));
    run.freshStart = true;
    AnimatorStateInfo info = GetCurrentAnimatorStateInfo(layer);
    for (auto& b : run.behaviours[static_cast<std::size_t>(state)])
        b->OnEnterState(*this, info, layer);
}

// ---------------------------------------------------------------- stepping

void Animator::Advance(float dt) {
    if (!Ready()) return;
    const AnimatorController* c = bound_;
    for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
        if (bound_ != c) return; // a handler swapped the controller
        Layer& run = layers_[static_cast<std::size_t>(l)];
        if (run.pending >= 0) {
            int s = run.pending;
            // Cleared before Enter, so a Play made by an OnEnterState handler is kept for the next
            // step instead of being wiped.
            run.pending = -1;
            Enter(l, s, run.pendingTime);
        }
        if (run.state < 0) continue;
        const AnimatorState& state = StateAt(l, run.state);
        const float length = LengthOf(state);
        const float prev = run.time;
        const bool inclusive = run.freshStart;
        // The start time counts as inside the window for the first step only; otherwise an event
        // at 0 would not fire on entry.
        run.freshStart = false;
        run.time += dt * speed * state.speed;
        FireEvents(l, prev, run.time, inclusive);
        // A Play from an event wins over the transitions; it happens at the next step.
        if (bound_ != c || run.pending >= 0) continue;
        // Both times are in lengths of the state. A state entered by a transition gets its first
        // time at the next Advance, so a layer takes at most one transition per step.
        TryTransitions(l, prev / length, run.time / length);
    }
}

// The window excludes `from` and includes `to`, so an event on the border of two steps fires once.
// Time running backwards fires nothing.
void Animator::FireEvents(int layer, float from, float to, bool inclusive) {
    const AnimatorState& s = StateAt(layer, layers_[static_cast<std::size_t>(layer)].state);
    if (!s.clip || s.clip->events().empty() || to < from) return;
    auto clip = s.clip; // the handlers may drop the controller
    const float length = clip->length;
    auto due = [&](float t) { return (t > from || (inclusive && t == from)) && t <= to; };
    std::vector<const AnimationEvent*> fire;
    if (clip->loop && length > 0) {
        // Every pass through the clip within the step; a long step is capped.
        float first = std::floor(from / length);
        // For a 2 s loop, an event at 0.5 and a step from 1.9 to 4.6, passes 0 to 2 put it at 0.5,
        // 2.5 and 4.5, and the last two are due. The cap allows 65 passes.
        float last = std::min(std::floor(to / length), first + 64);
        for (float k = first; k <= last; ++k)
            for (auto& e : clip->events())
                if (due(k * length + e.time)) fire.push_back(&e);
    } else {
        // The clock runs on past the end of a clip that does not loop, so events placed beyond its
        // length are left out explicitly.
        for (auto& e : clip->events())
            if (e.time <= length && due(e.time)) fire.push_back(&e);
    }
    for (const AnimationEvent* e : fire) {
        // Each component is offered the event, and one that accepts it is enough to avoid the
        // report.
        bool received = false;
        // The list is copied: a receiver may add components.
        std::vector<Component*> targets;
        for (auto& comp : sceneObject().components())
            targets.push_back(comp.get());
        for (Component* comp : targets)
            if (TypeRegistry::instance().Invoke(*comp, e->method, e->arg)) received = true;
        if (!received)
            ReportMissing("animation event '" + e->method + "' of clip '" + clip->name + "' has no receiver");
    }
}

// All conditions must hold, so an empty list passes. A condition on an unknown parameter fails
// without a report.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const auto& cond : t.conditions) {
        int i = bound_->FindParameter(cond.parameter);
        if (i < 0) return false;
        float v = values_[static_cast<std::size_t>(i)];
        bool ok = false;
        switch (cond.mode) {
        case ConditionMode::If:
            ok = v != 0;
            break;
        case ConditionMode::IfNot:
            ok = v == 0;
            break;
        case ConditionMode::Greater:
            ok = v > cond.threshold;
            break;
        case ConditionMode::Less:
            ok = v < cond.threshold;
            break;
        case ConditionMode::Equals:
            ok = v == cond.threshold;
            break;
        case ConditionMode::NotEqual:
            ok = v != cond.threshold;
            break;
        }
        if (!ok) return false;
    }
    return true;
}

// For a loop with exitTime 0.75, a step from 1.7 to 1.8 gives floor(1.05) = 1 against floor(0.95)
// = 0 and passes. The next step does not, until 2.75 is crossed, so the conditions must hold in
// that very step.
bool Animator::ExitTimeReached(const AnimatorTransition& t, const AnimatorState& s, float prevNorm,
                               float norm) const {
    if (!t.hasExitTime) return true;
    // A looping state below 1 leaves at that point of each pass; otherwise once it has got that far.
    if (s.clip && s.clip->loop && t.exitTime < 1)
        return std::floor(norm - t.exitTime) > std::floor(prevNorm - t.exitTime);
    // This stays true once reached, so conditions may come true later.
    return norm >= t.exitTime;
}

// Any-state transitions go before the state's own, each in list order, and the first that can be
// taken ends the search.
bool Animator::TryTransitions(int layer, float prevNorm, float norm) {
    Layer& run = layers_[static_cast<std::size_t>(layer)];
    const AnimatorLayer& src = bound_->layers[static_cast<std::size_t>(layer)];
    const AnimatorState& current = StateAt(layer, run.state);
    auto attempt = [&](const AnimatorTransition& t, bool fromAny) {
        int to = src.FindState(t.to);
        if (to < 0) {
            ReportMissing("transition to missing state '" + t.to + "'");
            return false;
        }
        // Without this, an any-state transition whose bool stays true would restart its target in
        // each step.
        if (fromAny && !t.canTransitionToSelf && to == run.state) return false;
        if (!ConditionsHold(t) || !ExitTimeReached(t, current, prevNorm, norm)) return false;
        // Triggers are used up only once the transition is certain, so one still waiting for its
        // exit time stays set. The index needs no check because ConditionsHold has found each
        // parameter. Clearing comes before Enter so that a trigger set by a callback survives.
        for (const auto& cond : t.conditions) {
            int i = bound_->FindParameter(cond.parameter);
            if (bound_->parameters[static_cast<std::size_t>(i)].type == AnimatorParameterType::Trigger)
                values_[static_cast<std::size_t>(i)] = 0;
        }
        Enter(layer, to, t.offset);
        return true;
    };
    for (const auto& t : src.anyStateTransitions)
        if (attempt(t, true)) return true;
    for (const auto& t : current.transitions)
        if (attempt(t, false)) return true;
    return false;
}

} // namespace engine
