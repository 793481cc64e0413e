/*
 * Builds animation clips and animator controllers from parsed JSON, checking keys, value types and
 * names on the way. The small readers at the top carry a path such as layers[0].states[2].speed,
 * so that the AnimationDataError they throw points at the value at fault. A controller is built in
 * order: parameters, then layer by layer the states, the default state and the transitions, since
 * the later steps look states up by name. State behaviours are stored as factories that keep their
 * own JSON and apply it to each new instance through a field visitor. References between parts are
 * checked at the end by the controller's own validation.
 */
#include "engine/animation/AnimatorJson.h"
#include "engine/core/Fields.h"

#include <nlohmann/json.hpp>

#include <set>

namespace engine {

using nlohmann::json;

namespace {

// Being noreturn, this can end a branch of a function that must return a value or set a variable.
// An empty path stands for the controller as a whole.
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw AnimationDataError((path.empty() ? std::string("controller") : path) + ": " + what);
}

// Checks that an object has only the keys we read.
void OnlyKeys(const json& j, const std::string& path, std::initializer_list<std::string_view> keys) {
    // The type check comes first because the readers that follow look keys up as in an object.
    // Rejecting unknown keys turns a misspelt optional key into an error instead of a silently
    // kept default.
    if (!j.is_object()) Fail(path, "expected an object");
    for (auto& [k, _] : j.items()) {
        bool known = false;
        for (auto key : keys)
            known = known || key == k;
        if (!known) Fail(path + "." + k, "unknown key");
    }
}

// Null means the key is absent, or that j is not an object at all, as find then gives end(). A key
// whose value is JSON null still yields a pointer, so it goes on to the type checks. The pointer
// refers into j and lasts no longer than it.
const json* Opt(const json& j, std::string_view key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

const json& Req(const json& j, const std::string& path, std::string_view key) {
    const json* v = Opt(j, key);
    if (!v) Fail(path + "." + std::string(key), "missing");
    return *v;
}

// Whole numbers pass too, so 1 and 1.0 both give 1.
float Number(const json& v, const std::string& path) {
    if (!v.is_number()) Fail(path, "expected a number");
    return v.get<float>();
}

std::string String(const json& v, const std::string& path) {
    if (!v.is_string()) Fail(path, "expected a string");
    return v.get<std::string>();
}

bool Bool(const json& v, const std::string& path) {
    if (!v.is_boolean()) Fail(path, "expected true or false");
    return v.get<bool>();
}

// Hands back its argument, so a loop can test the type in its own condition, before the first
// element is indexed.
const json& Array(const json& v, const std::string& path) {
    if (!v.is_array()) Fail(path, "expected an array");
    return v;
}

// The count must match exactly: with n = 3, [1, 2] fails as a whole, while [1, 2, "x"] fails at
// element [2].
std::vector<float> Numbers(const json& v, const std::string& path, std::size_t n) {
    if (!v.is_array() || v.size() != n) Fail(path, "expected an array of " + std::to_string(n) + " numbers");
    std::vector<float> out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(Number(v[i], path + "[" + std::to_string(i) + "]"));
    return out;
}

// Sets a state behaviour's fields from the keys of its object.
class JsonFields final : public PartialFieldVisitor {
public:
    using PartialFieldVisitor::Visit;

    // Keeps a reference to the JSON, not a copy, so the object must outlive the visitor.
    JsonFields(const json& j, std::string path) : j_(j), path_(std::move(path)) {}

    // As in the other overloads, an absent key leaves v untouched, so the field keeps the value
    // the behaviour was constructed with.
    void Visit(std::string_view n, bool& v) override {
        if (auto* x = Take(n)) v = Bool(*x, At(n));
    }
    void Visit(std::string_view n, int& v) override {
        if (auto* x = Take(n)) {
            // Stricter than a float field: 2 is accepted, but 2.0 is parsed as a floating-point
            // value and fails.
            if (!x->is_number_integer()) Fail(At(n), "expected an integer");
            v = x->get<int>();
        }
    }
    void Visit(std::string_view n, float& v) override {
        if (auto* x = Take(n)) v = Number(*x, At(n));
    }
    void Visit(std::string_view n, std::string& v) override {
        if (auto* x = Take(n)) v = String(*x, At(n));
    }
    void Visit(std::string_view n, Vector2& v) override {
        if (auto* x = Take(n)) {
            auto f = Numbers(*x, At(n), 2);
            v = {f[0], f[1]};
        }
    }
    void Visit(std::string_view n, Vector3& v) override {
        if (auto* x = Take(n)) {
            auto f = Numbers(*x, At(n), 3);
            v = {f[0], f[1], f[2]};
        }
    }
    void Visit(std::string_view n, Color& v) override {
        if (auto* x = Take(n)) {
            auto f = Numbers(*x, At(n), 4);
            v = {f[0], f[1], f[2], f[3]};
        }
    }
    // Takes either the number itself or a name, which becomes its index in names: with names
    // {"Low", "High"}, "High" gives 1.
    void VisitEnum(std::string_view n, int& v, std::span<const std::string_view> names) override {
        const json* x = Take(n);
        if (!x) return;
        if (x->is_number_integer()) {
            v = x->get<int>();
            return;
        }
        std::string s = String(*x, At(n));
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == s) {
                v = static_cast<int>(i);
                return;
            }
        Fail(At(n), "no value named '" + s + "'");
    }

    // Meaningful only after VisitFields has run, as that call fills used_. A key left over matches
    // no field of the behaviour. "type" is exempt because it picks the class and is read before
    // the visit.
    void CheckAllUsed() const {
        for (auto& [k, _] : j_.items())
            if (k != "type" && !used_.count(k)) Fail(path_ + "." + k, "unknown field");
    }

private:
    // Each lookup goes through here so that a key found is also marked as used; reading j_
    // directly would make CheckAllUsed report the key as unknown.
    const json* Take(std::string_view n) {
        const json* x = Opt(j_, n);
        if (x) used_.insert(std::string(n));
        return x;
    }
    std::string At(std::string_view n) const { return path_ + "." + std::string(n); }
    // Quaternions, curves, references, callbacks, lists and records.
    void Skipped(std::string_view n) override {
        // Only a key that is present fails. A behaviour may have such fields as long as the file
        // leaves them out, and they then keep their defaults.
        if (Take(n)) Fail(At(n), "this kind of field cannot be set in a controller file");
    }
    const json& j_;
    std::string path_;
    std::set<std::string> used_;
};

// The integer test must come before the general number test, which is true for integers as well: 3
// becomes an int argument and 3.5 a float. JSON null gives a default-constructed argument.
MethodArg ArgFromJson(const json& v, const std::string& path) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_integer()) return v.get<int>();
    if (v.is_number()) return v.get<float>();
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return {};
    Fail(path, "expected a bool, number or string");
}

ConditionMode ModeFromJson(const json& v, const std::string& path) {
    static const std::pair<std::string_view, ConditionMode> modes[] = {
        {"If", ConditionMode::If},           {"IfNot", ConditionMode::IfNot},
        {"Greater", ConditionMode::Greater}, {"Less", ConditionMode::Less},
        {"Equals", ConditionMode::Equals},   {"NotEqual", ConditionMode::NotEqual}};
    std::string s = String(v, path);
    for (auto& [name, mode] : modes)
        if (name == s) return mode;
    Fail(path, "expected If, IfNot, Greater, Less, Equals or NotEqual, not '" + s + "'");
}

// Serves both kinds of transition, so "from" is allowed here but not read; the callers deal with
// it.
AnimatorTransition TransitionFromJson(const json& j, const std::string& path) {
    OnlyKeys(j, path, {"from", "to", "conditions", "exitTime", "offset", "canTransitionToSelf"});
    AnimatorTransition t;
    t.to = String(Req(j, path, "to"), path + ".to");
    if (auto* e = Opt(j, "exitTime")) {
        // The presence of the key is what switches the exit time on: "exitTime": 0.75 sets both
        // fields, and without it hasExitTime stays false.
        t.hasExitTime = true;
        t.exitTime = Number(*e, path + ".exitTime");
    }
    if (auto* o = Opt(j, "offset")) t.offset = Number(*o, path + ".offset");
    if (auto* s = Opt(j, "canTransitionToSelf"))
        t.canTransitionToSelf = Bool(*s, path + ".canTransitionToSelf");
    if (auto* cs = Opt(j, "conditions")) {
        for (std::size_t i = 0; i < Array(*cs, path + ".conditions").size(); ++i) {
            std::string p = path + ".conditions[" + std::to_string(i) + "]";
            const json& c = (*cs)[i];
            OnlyKeys(c, p, {"parameter", "mode", "threshold"});
            AnimatorCondition cond;
            cond.parameter = String(Req(c, p, "parameter"), p + ".parameter");
            cond.mode = ModeFromJson(Req(c, p, "mode"), p + ".mode");
            // Without a threshold the comparison is against 0. Whether the mode suits the
            // parameter's type is not tested here but in Validate, which sees the whole
            // controller.
            if (auto* th = Opt(c, "threshold")) cond.threshold = Number(*th, p + ".threshold");
            t.conditions.push_back(std::move(cond));
        }
    }
    // An empty conditions array counts as none. With nothing to wait for, the transition would be
    // taken at the first step.
    if (t.conditions.empty() && !t.hasExitTime) Fail(path, "a transition needs conditions or an exit time");
    return t;
}

StateBehaviourRegistry::Factory BehaviourFromJson(const json& j, const std::string& path) {
    if (!j.is_object()) Fail(path, "expected an object");
    std::string type = String(Req(j, path, "type"), path + ".type");
    // The lookup happens while loading, so a behaviour type has to be registered before a
    // controller that names it is read.
    if (!StateBehaviourRegistry::instance().Has(type))
        Fail(path + ".type", "unknown state behaviour '" + type + "'");
    // Fields are checked now, so a bad file fails at load rather than when an animator starts.
    {
        // A throwaway instance, needed because the fields a type accepts are known only by letting
        // it visit them.
        auto probe = StateBehaviourRegistry::instance().Create(type);
        JsonFields fields(j, path);
        probe->VisitFields(fields);
        fields.CheckAllUsed();
    }
    // The type, JSON and path are captured by value, since the factory can be called long after
    // the source document is gone. Each call makes a fresh instance, so animators sharing the
    // controller do not share behaviour state. CheckAllUsed is not repeated, as the same JSON has
    // already passed it.
    return [type, j, path] {
        auto b = StateBehaviourRegistry::instance().Create(type);
        JsonFields fields(j, path);
        b->VisitFields(fields);
        return b;
    };
}

} // namespace

std::shared_ptr<AnimationClip> AnimationClipFromJson(const json& j, std::string name) {
    // Built before name is moved into the clip below.
    std::string path = "clip" + (name.empty() ? std::string() : " '" + name + "'");
    OnlyKeys(j, path, {"length", "loop", "events"});
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    clip->length = Number(Req(j, path, "length"), path + ".length");
    // Written as a negated comparison so that NaN fails along with zero and negative lengths. It
    // also has to precede the events, whose times are checked against the length.
    if (!(clip->length > 0)) Fail(path + ".length", "expected a length above 0");
    if (auto* l = Opt(j, "loop")) clip->loop = Bool(*l, path + ".loop");
    if (auto* es = Opt(j, "events")) {
        for (std::size_t i = 0; i < Array(*es, path + ".events").size(); ++i) {
            std::string p = path + ".events[" + std::to_string(i) + "]";
            const json& e = (*es)[i];
            OnlyKeys(e, p, {"time", "method", "arg"});
            AnimationEvent ev;
            ev.time = Number(Req(e, p, "time"), p + ".time");
            // Both ends are allowed: in a clip of length 2, events at 0 and at 2 pass and one at
            // 2.5 fails.
            if (ev.time < 0 || ev.time > clip->length) Fail(p + ".time", "expected a time within the clip");
            ev.method = String(Req(e, p, "method"), p + ".method");
            if (ev.method.empty()) Fail(p + ".method", "expected a method name");
            if (auto* a = Opt(e, "arg")) ev.arg = ArgFromJson(*a, p + ".arg");
            clip->AddEvent(std::move(ev));
        }
    }
    return clip;
}

std::shared_ptr<AnimatorController> AnimatorControllerFromJson(const json& j, const ClipResolver& resolveClip,
                                                               std::string name) {
    OnlyKeys(j, "", {"parameters", "layers"});
    auto c = std::make_shared<AnimatorController>();
    c->name = std::move(name);
    if (auto* ps = Opt(j, "parameters")) {
        for (std::size_t i = 0; i < Array(*ps, "parameters").size(); ++i) {
            std::string p = "parameters[" + std::to_string(i) + "]";
            const json& pj = (*ps)[i];
            OnlyKeys(pj, p, {"name", "type", "default"});
            std::string pname = String(Req(pj, p, "name"), p + ".name");
            // Compares with the parameters added so far, so the error names the second of two
            // duplicates.
            if (c->FindParameter(pname) >= 0) Fail(p + ".name", "parameter '" + pname + "' listed twice");
            std::string type = String(Req(pj, p, "type"), p + ".type");
            AnimatorParameterType t;
            if (type == "Float")
                t = AnimatorParameterType::Float;
            else if (type == "Int")
                t = AnimatorParameterType::Int;
            else if (type == "Bool")
                t = AnimatorParameterType::Bool;
            else if (type == "Trigger")
                t = AnimatorParameterType::Trigger;
            else
                Fail(p + ".type", "expected Float, Int, Bool or Trigger, not '" + type + "'");
            float def = 0;
            // Defaults are stored as floats whatever the type: true becomes 1, false becomes 0,
            // and a number is used as given.
            if (auto* d = Opt(pj, "default"))
                def = d->is_boolean() ? (d->get<bool>() ? 1.f : 0.f) : Number(*d, p + ".default");
            c->AddParameter(std::move(pname), t, def);
        }
    }
    const json& layers = Array(Req(j, "", "layers"), "layers");
    for (std::size_t li = 0; li < layers.size(); ++li) {
        std::string lp = "layers[" + std::to_string(li) + "]";
        const json& lj = layers[li];
        OnlyKeys(lj, lp, {"name", "defaultState", "states", "transitions", "anyStateTransitions"});
        // An unnamed layer is named after its position, such as layers[0]. The reference points
        // into the controller's vector of layers, so it must not be used after the next AddLayer;
        // here it ends with the iteration.
        AnimatorLayer& layer = c->AddLayer(Opt(lj, "name") ? String(lj["name"], lp + ".name") : lp);
        const json& states = Array(Req(lj, lp, "states"), lp + ".states");
        for (std::size_t si = 0; si < states.size(); ++si) {
            std::string sp = lp + ".states[" + std::to_string(si) + "]";
            const json& sj = states[si];
            OnlyKeys(sj, sp, {"name", "clip", "speed", "behaviours"});
            std::string sname = String(Req(sj, sp, "name"), sp + ".name");
            if (layer.FindState(sname) >= 0) Fail(sp + ".name", "state '" + sname + "' listed twice");
            std::shared_ptr<AnimationClip> clip;
            // A string names a clip for the resolver to find, an object is a clip written in
            // place, and no key leaves the state without one, so that it only waits.
            if (auto* cj = Opt(sj, "clip")) {
                if (cj->is_string()) {
                    std::string clipName = cj->get<std::string>();
                    // An empty resolver is allowed and finds nothing, so it is enough for files
                    // whose clips are all written in place. Calling it unchecked would throw
                    // std::bad_function_call instead of the error below.
                    clip = resolveClip ? resolveClip(clipName) : nullptr;
                    if (!clip) Fail(sp + ".clip", "no clip named '" + clipName + "'");
                } else {
                    // The clip takes the state's name. It is passed as a copy because sname is
                    // still needed for AddState.
                    clip = AnimationClipFromJson(*cj, sname);
                }
            }
            AnimatorState& state = c->AddState(static_cast<int>(li), std::move(sname), std::move(clip));
            if (auto* sv = Opt(sj, "speed")) state.speed = Number(*sv, sp + ".speed");
            if (auto* bs = Opt(sj, "behaviours"))
                for (std::size_t bi = 0; bi < Array(*bs, sp + ".behaviours").size(); ++bi)
                    state.behaviours.push_back(
                        BehaviourFromJson((*bs)[bi], sp + ".behaviours[" + std::to_string(bi) + "]"));
        }
        // Resolved after the states are added, because the name is turned into an index. Without
        // the key the index stays 0, the first state listed.
        if (auto* d = Opt(lj, "defaultState")) {
            std::string ds = String(*d, lp + ".defaultState");
            layer.defaultState = layer.FindState(ds);
            if (layer.defaultState < 0) Fail(lp + ".defaultState", "no state '" + ds + "'");
        }
        // The file lists transitions per layer, but they are stored on their source state, keeping
        // the file's order among those with the same source.
        if (auto* ts = Opt(lj, "transitions")) {
            for (std::size_t ti = 0; ti < Array(*ts, lp + ".transitions").size(); ++ti) {
                std::string tp = lp + ".transitions[" + std::to_string(ti) + "]";
                std::string from = String(Req((*ts)[ti], tp, "from"), tp + ".from");
                int s = layer.FindState(from);
                // Only the source has to exist at this point; the destination stays a name and is
                // checked by Validate.
                if (s < 0) Fail(tp + ".from", "no state '" + from + "'");
                layer.states[static_cast<std::size_t>(s)].transitions.push_back(
                    TransitionFromJson((*ts)[ti], tp));
            }
        }
        if (auto* as = Opt(lj, "anyStateTransitions")) {
            for (std::size_t ti = 0; ti < Array(*as, lp + ".anyStateTransitions").size(); ++ti) {
                std::string tp = lp + ".anyStateTransitions[" + std::to_string(ti) + "]";
                // Tested here because TransitionFromJson accepts the key and would silently ignore
                // it.
                if (Opt((*as)[ti], "from")) Fail(tp + ".from", "a transition from any state has no source");
                layer.anyStateTransitions.push_back(TransitionFromJson((*as)[ti], tp));
            }
        }
    }
    // Runs last because it needs all states and parameters in place. The controller is handed out
    // only if this passes; on a throw, the local shared pointer releases it.
    if (std::string err = c->Validate(); !err.empty()) Fail("", err);
    return c;
}

} // namespace engine
