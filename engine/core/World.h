#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Input.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/System.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

// The runtime: the loaded scene, the objects that survive loads, time, the frame loop,
// routines and the modules' systems. Game code reaches the current world through the free
// functions below and the Time and Scenes classes.
class World {
public:
    // Fills a new scene for a build index; returns false (after logging why) when it cannot.
    using SceneLoader = std::function<bool(World&, Scene&, int buildIndex)>;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* current() { return current_; }
    void MakeCurrent() { current_ = this; }

    // --- objects
    // A new active object at the root of the active scene, or under parent.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // An object outside every scene: a template. It never wakes up; instantiate copies of it.
    std::unique_ptr<SceneObject> CreateTemplate(std::string name);
    // Deep copy with field values; references inside the copied tree point into the copy.
    SceneObject* Spawn(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject* Spawn(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                       SceneObject* parent = nullptr);
    // A scene object or a component; it goes at the end of the frame (or after delay seconds).
    void Destroy(Object* target, float delay = 0);
    void DestroyAtOnce(Object* target);
    // Carries a root object (detached first if it has a parent) across scene loads.
    void SurviveSceneLoads(SceneObject* sceneObj);

    // --- search (active scene first, then the objects that survive loads)
    template <class T> T* FindFirst(bool includeInactive = false) const {
        // Most lookups have one candidate (the alarm, the player): the type index answers them
        // without walking the scene. With several, scene order decides, so walk.
        int candidates = 0;
        T* only = IndexedFind<T>([&](T& c) { return includeInactive || c.sceneObject().activeInScene(); },
                                 candidates);
        if (candidates <= 1) return only;
        T* found = nullptr;
        ForEachObject(includeInactive, [&](SceneObject& sceneObj) {
            found = sceneObj.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        FindAll(out, includeInactive);
        return out;
    }
    // The same into a list the caller keeps (emptied first): nothing allocated once it has room.
    template <class T> void FindAll(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        ForEachObject(includeInactive, [&out](SceneObject& sceneObj) {
            sceneObj.ForEachComponent<T>([&out](T& c) { out.push_back(&c); });
            return true;
        });
    }
    // Every component of type T in the world's scenes (on active objects unless asked), straight
    // from the type index: no walk of the scene, no cast per object, nothing allocated once T has
    // been asked for. The order is the index's, not the scene's. The visitor must not add or
    // remove components of type T.
    template <class T, class F> void ForEachOfType(F&& visit, bool includeInactive = false) const {
        for (TypeBucket* b : MatchingBuckets<T>().matches)
            for (Component* c : b->items)
                if (InWorldScenes(*c) && (includeInactive || c->sceneObject().activeInScene()))
                    visit(*static_cast<T*>(c));
    }
    // The first active, enabled component of type T for which accept holds, in scene order.
    template <class T, class P> T* FindFirstEnabled(P&& accept) const {
        int candidates = 0;
        T* only = IndexedFind<T>([&](T& c) { return c.isLive() && accept(c); }, candidates);
        if (candidates <= 1) return only;
        T* found = nullptr;
        ForEachObject(false, [&](SceneObject& sceneObj) {
            for (auto& c : sceneObj.components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->removing_ && t->isLive() && accept(*t)) {
                    found = t;
                    break;
                }
            return found == nullptr;
        });
        return found;
    }
    // Where a root object stands among the roots, the active scene's first (for a scene order
    // of roots found through the type index); past them all when it is not a root.
    std::size_t RootIndex(const SceneObject& root) const;
    // First active object with this name.
    SceneObject* Find(std::string_view name) const;
    SceneObject* FindIncludingInactive(std::string_view name) const;
    // Visits objects depth first; the visitor returns false to stop.
    void ForEachObject(bool includeInactive, const std::function<bool(SceneObject&)>& visit) const;

    // --- scenes
    void SetSceneLoader(SceneLoader loader, int sceneCount);
    int sceneCount() const { return sceneCount_; }
    // Deferred to the start of the next frame.
    void LoadScene(int buildIndex);
    // Loads at once (start-up, tests); same steps as a deferred load. False when the loader failed.
    bool LoadSceneNow(int buildIndex);
    Scene& activeScene() { return *scene_; }
    const Scene& activeScene() const { return *scene_; }
    bool sceneLoadPending() const { return pendingScene_ >= 0; }
    Event<int> sceneLoading;  // before the old scene goes; the build index to load
    Event<int> sceneUnloaded; // the old scene is gone (its behaviours said goodbye), the new one not built
    Event<int> sceneLoaded;   // after the new scene's components ran OnCreate

    // --- frame
    void SetFrameLength(float dt) { frameLength_ = dt; }
    float frameLength() const { return frameLength_; }
    // One frame with the set frame time (or dt).
    void Step();
    void Step(float dt);
    void StepFrames(int n);
    void StepSeconds(float seconds);

    float stepTime() const { return inFixedStep_ ? fixedStepTime_ : stepTime_; }
    float fixedStepTime() const { return fixedStepTime_; }
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    std::int64_t frameCount() const { return frame_; }
    // Scenes loaded so far: a drawing cache keyed on it knows when its scene went.
    std::uint64_t sceneLoads() const { return sceneLoads_; }
    bool inFixedStep() const { return inFixedStep_; }
    // The longest frame the fixed steps catch up on.
    static constexpr float kMaxCatchUp = 0.3333f;

    // --- routines
    RoutineScheduler& routines() { return routines_; }

    // --- input of this frame; queued taps and clicks are used up in the input step
    Input& input() { return input_; }
    // The screen (or window) in pixels; a portrait phone unless the player sets it.
    Vector2 screenSize{1080, 1920};

    // --- systems: made on first use, kept for the world's life
    // Within a frame phase, systems run by priority (lower first), then by creation.
    template <class T> T& system() {
        auto it = systemIndex_.find(typeid(T));
        if (it != systemIndex_.end()) return static_cast<T&>(*it->second);
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        systemIndex_[typeid(T)] = owned.get();
        auto pos =
            std::upper_bound(systems_.begin(), systems_.end(), ref.priority(),
                             [](int p, const std::unique_ptr<System>& s) { return p < s->priority(); });
        systems_.insert(pos, std::move(owned));
        return ref;
    }
    template <class T> T* findSystem() const {
        auto it = systemIndex_.find(typeid(T));
        return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // While a build is open, new objects and components wait; closing it wakes them up in
    // execution order (the registry's order, then scene order).
    class Build {
    public:
        explicit Build(World& w) : w_(w) { ++w_.buildDepth_; }
        ~Build() { w_.EndBuild(); }
        Build(const Build&) = delete;
        Build& operator=(const Build&) = delete;

    private:
        World& w_;
    };

    // Called by the object model; not for game code.
    void Reconcile(SceneObject& root);
    void ReconcileComponent(Component& c);
    void RegisterBehaviour(Behaviour& b);
    void UnregisterBehaviour(Behaviour& b);
    bool building() const { return buildDepth_ > 0; }
    // Puts a scene object's component in the type index, for the lookups above.
    void IndexComponent(Component& c);
    // Takes the object out of its parent or scene root list.
    std::unique_ptr<SceneObject> Detach(SceneObject& sceneObj);

private:
    void EndBuild();
    void WakeQueued();
    void RunStarts();
    void RunFixedSteps(float dt);
    void EndOfFrame(float dt);
    void DeliverTaps();
    bool DoLoadScene(int buildIndex);
    void DestroyNow(SceneObject& sceneObj);
    void RemoveComponentNow(Component& c);
    void CallDisableAndDestroy(SceneObject& sceneObj);
    SceneObject* SpawnAt(const SceneObject& original, SceneObject* parent, const Vector3* position,
                         const Quaternion* rotation);
    SceneObject* CloneTree(const SceneObject& src, SceneObject* parent,
                           std::unordered_map<const Object*, Object*>& map);
    template <class F> void ForEachBehaviour(F&& f);

    static inline World* current_ = nullptr;

    struct TypeBucket {
        std::vector<Component*> items;
    };
    // Which buckets hold components that are a T; buckets stay unclassified while empty.
    struct TypeQuery {
        std::size_t seen = 0;
        std::vector<TypeBucket*> matches;
        std::vector<TypeBucket*> unknown;
    };
    // The component of type T in the world's scenes that passes accept, when there is exactly
    // one; candidates says how many passed (it stops counting at 2).
    template <class T> const TypeQuery& MatchingBuckets() const {
        TypeQuery& q = typeQueries_[typeid(T)];
        for (; q.seen < bucketOrder_.size(); ++q.seen)
            q.unknown.push_back(bucketOrder_[q.seen]);
        for (std::size_t i = 0; i < q.unknown.size();) {
            TypeBucket* b = q.unknown[i];
            if (b->items.empty()) {
                ++i;
                continue;
            }
            if (dynamic_cast<T*>(b->items.front())) q.matches.push_back(b);
            q.unknown[i] = q.unknown.back();
            q.unknown.pop_back();
        }
        return q;
    }
    template <class T, class P> T* IndexedFind(P&& accept, int& candidates) const {
        T* only = nullptr;
        candidates = 0;
        for (TypeBucket* b : MatchingBuckets<T>().matches) {
            for (Component* c : b->items) {
                if (!InWorldScenes(*c)) continue;
                T* t = static_cast<T*>(c);
                if (!accept(*t)) continue;
                only = t;
                if (++candidates > 1) return nullptr;
            }
        }
        return only;
    }
    bool InWorldScenes(const Component& c) const;

    // Declared before the scenes: the index outlives every component in them.
    std::unordered_map<std::type_index, TypeBucket> byType_;
    std::vector<TypeBucket*> bucketOrder_;
    mutable std::unordered_map<std::type_index, TypeQuery> typeQueries_;
    mutable std::vector<std::unique_ptr<std::vector<SceneObject*>>> walkStacks_;
    mutable std::size_t walkDepth_ = 0;

    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Scene> surviving_;
    SceneLoader loader_;
    int sceneCount_ = 0;
    int pendingScene_ = -1;

    float frameLength_ = 1.0f / 60.0f;
    float stepTime_ = 0;
    float fixedStepTime_ = 0.02f;
    double time_ = 0;
    double fixedTime_ = 0;
    double fixedAccumulator_ = 0;
    std::int64_t frame_ = 0;
    std::uint64_t sceneLoads_ = 0;
    bool inFixedStep_ = false;

    RoutineScheduler routines_;
    Input input_;
    std::vector<Behaviour*> behaviours_; // enabled behaviours; null slots are compacted
    std::vector<Ref<Behaviour>> pendingStart_;
    int iterating_ = 0;

    int buildDepth_ = 0;
    std::vector<Ref<SceneObject>> buildQueue_;

    struct Delayed {
        Ref<Object> target;
        float left;
    };
    std::vector<Delayed> delayed_;
    std::vector<Ref<Object>> destroyQueue_;

    std::vector<std::unique_ptr<System>> systems_;
    std::unordered_map<std::type_index, System*> systemIndex_;
};

// --- what game code calls
inline World& CurrentWorld() {
    return *World::current();
}
inline SceneObject* Spawn(const SceneObject& original, SceneObject* parent = nullptr) {
    return CurrentWorld().Spawn(original, parent);
}
inline SceneObject* Spawn(const SceneObject& original, const Vector3& p, const Quaternion& r,
                          SceneObject* parent = nullptr) {
    return CurrentWorld().Spawn(original, p, r, parent);
}
inline void Destroy(Object* target, float delay = 0) {
    CurrentWorld().Destroy(target, delay);
}
inline void DestroyAtOnce(Object* target) {
    CurrentWorld().DestroyAtOnce(target);
}
inline void SurviveSceneLoads(SceneObject* sceneObj) {
    CurrentWorld().SurviveSceneLoads(sceneObj);
}
template <class T> T* FindFirst(bool includeInactive = false) {
    return CurrentWorld().FindFirst<T>(includeInactive);
}
template <class T> std::vector<T*> FindAll(bool includeInactive = false) {
    return CurrentWorld().FindAll<T>(includeInactive);
}

class Time {
public:
    static float stepTime() { return CurrentWorld().stepTime(); }
    static float fixedStepTime() { return CurrentWorld().fixedStepTime(); }
    static double time() { return CurrentWorld().time(); }
    static std::int64_t frameCount() { return CurrentWorld().frameCount(); }
};

class Scenes {
public:
    static void Load(int buildIndex) { CurrentWorld().LoadScene(buildIndex); }
    static int ActiveBuildIndex() { return CurrentWorld().activeScene().buildIndex(); }
    static int Count() { return CurrentWorld().sceneCount(); }
};

} // namespace engine
