/*
 * Probe exposes its fields to a visitor by name, and the tests can observe what loading and
 * starting did through its counters and log lines. RegisterProbeTypes ties the type names to the
 * classes and has to run before anything looks them up in the registry. On start a Probe invokes
 * its callbacks, then may spawn its prefab.
 */
#pragma once

// A component with a field of every kind, for the scene loader's tests and fuzz target.
#include "engine/core/Engine.h"
#include "engine/scene_io/AssetLoaders.h"

#include <array>

namespace probe {

using namespace engine;

enum class Mood { Calm, Alert, Chasing };

struct Waypoint {
    Vector3 position;
    float wait = 0;
    void VisitFields(FieldVisitor& v) {
        v.Field("position", position);
        v.Field("wait", wait);
    }
};

class ProbeData : public Asset {
public:
    int size = 0;
    std::vector<float> steps;
    void VisitFields(FieldVisitor& v) {
        v.Field("size", size);
        v.Field("steps", steps);
    }
};

class Probe : public Behaviour {
public:
    // Both counters are shared by all Probes and nothing in this class resets them, so a test must
    // clear them or compare differences.
    static inline int awakes = 0;
    static inline int copies = 0; // a template whose copies copy it again stops somewhere

    bool flag = false;
    int count = 0;
    // The defaults 1.5 and "unset" let a test tell an untouched field from one loaded as zero or
    // empty.
    float speed = 1.5f;
    std::string label = "unset";
    Vector2 v2;
    Vector3 v3;
    Quaternion rot;
    Color tint;
    Curve curve;
    Mood mood = Mood::Calm;
    Ref<SceneObject> other;
    Ref<Probe> peer;
    Ref<SceneObject> prefab;
    AssetRef<ProbeData> data;
    CallbackList onStart;
    std::vector<int> numbers;
    std::vector<Waypoint> path;
    std::vector<Ref<Probe>> peers;
    Waypoint home;

    // Not visited below, so only Poke and Add change it from within the class.
    int pokes = 0;

    void Poke() { ++pokes; }
    void Add(int n) { pokes += n; }
    void Say(const std::string& text) { Log::Info(sceneObject().name() + " says " + text); }

    void VisitFields(FieldVisitor& v) override {
        v.Field("flag", flag);
        v.Field("count", count);
        v.Field("speed", speed);
        v.Field("label", label);
        v.Field("v2", v2);
        v.Field("v3", v3);
        v.Field("rot", rot);
        v.Field("tint", tint);
        v.Field("curve", curve);
        v.Field("mood", mood);
        v.Field("other", other);
        v.Field("peer", peer);
        v.Field("prefab", prefab);
        v.Field("data", data);
        v.Field("onStart", onStart);
        v.Field("numbers", numbers);
        v.Field("path", path);
        v.Field("peers", peers);
        v.Field("home", home);
    }

protected:
    void OnCreate() override { ++awakes; }
    void OnStart() override {
        onStart.Invoke();
        // A copy that carries a prefab spawns again in its own OnStart. The limit is on the shared
        // total: at 7 copies an eighth is made, then the chain ends.
        if (prefab && copies < 8) {
            ++copies;
            Spawn(*prefab, Vector3(0, 0, 9), Quaternion::identity());
        }
    }
};

class Other : public Component {};

inline void RegisterProbeTypes() {
    TypeRegistry::instance()
        .Add<Probe>("Probe")
        .Method("Poke", &Probe::Poke)
        .Method("Add", &Probe::Add)
        .Method("Say", &Probe::Say);
    TypeRegistry::instance().Add<Other>("Other");
    AssetLoaders::RegisterData<ProbeData>("ProbeData", "data");
}

} // namespace probe

// The names stand in the order of Mood's enumerators; keep both in step when adding one.
template <> struct engine::EnumNames<probe::Mood> {
    static constexpr std::array<std::string_view, 3> names{"Calm", "Alert", "Chasing"};
};
