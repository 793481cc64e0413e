/*
 * Runs a game world: it owns the objects of the loaded scene and of a second scene that outlives
 * loads, wakes and destroys them, and advances everything frame by frame. Creation and cloning put
 * objects into the tree, and reconciling then compares each component's flags with its active
 * state and makes the callbacks that are due. While a build is open that work is queued instead,
 * and it runs sorted by execution order when the outermost build ends. Step drives behaviours and
 * systems through a fixed order of phases. Ordinary destruction waits for the end of the frame, so
 * callbacks may run game code that removes objects, and references are checked again after them.
 */
#include "engine/core/World.h"
#include "engine/core/FieldCopy.h"
#include "engine/core/Log.h"
#include "engine/core/Types.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

namespace engine {

// Both scenes get build index -1, as neither comes from the build list. The newest world becomes
// the current one.
World::World()
    : scene_(std::make_unique<Scene>("Untitled", -1)),
      surviving_(std::make_unique<Scene>("SurviveSceneLoads", -1)) {
    current_ = this;
}

World::~World() {
    for (auto& s : systems_)
        s->WorldClosing(*this);
    // Objects go first, through their OnDeactivate / OnDestroy, while the systems still exist.
    for (Scene* s : {scene_.get(), surviving_.get()}) {
        while (!s->roots_.empty())
            DestroyNow(*s->roots_.back());
    }
    // The systems go only after the last object, since the OnDeactivate and OnDestroy calls above
    // may still use them.
    systems_.clear();
    // Another world may have become current in the meantime, and its pointer must stay.
    if (current_ == this) current_ = nullptr;
}

// ---------------------------------------------------------------- objects

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
    // The parent's child list or the scene's root list owns the new object, and the returned
    // pointer is only a view of it. A child takes its parent's scene, whichever that is.
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* sceneObj = owned.get();
    if (parent) {
        sceneObj->parent_ = parent;
        sceneObj->scene_ = parent->scene_;
        parent->children_.push_back(std::move(owned));
    } else {
        sceneObj->scene_ = scene_.get();
        scene_->roots_.push_back(std::move(owned));
    }
    // Must come before Reconcile, which reads activeInScene_ to decide whether components wake.
    sceneObj->RefreshActiveInScene();
    Reconcile(*sceneObj);
    return sceneObj;
}

// The caller owns the result. It enters no root list and is not reconciled, so walks over the
// world don't meet it.
std::unique_ptr<SceneObject> World::CreateTemplate(std::string name) {
    return std::make_unique<SceneObject>(*this, std::move(name));
}

// Hands ownership to the caller, or returns null if the object is in neither its parent's list nor
// its scene's roots. No callbacks run, and scene_ is left as it was, so a caller that moves the
// object to another scene must set it on the whole subtree.
std::unique_ptr<SceneObject> World::Detach(SceneObject& sceneObj) {
    // Objects mostly leave from one end or the other, so both are looked at before the rest: a
    // long scene empties in linear time whichever way it is taken apart.
    auto take = [&](auto& list) -> std::unique_ptr<SceneObject> {
        // front() and back() below are undefined on an empty list.
        if (list.empty()) return nullptr;
        auto it =
            list.front().get() == &sceneObj ? list.begin()
            : list.back().get() == &sceneObj
                ? std::prev(list.end())
                : std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &sceneObj; });
        if (it == list.end()) return nullptr;
        // Moved out before the erase, which would otherwise delete the object together with its
        // slot.
        std::unique_ptr<SceneObject> owned = std::move(*it);
        list.erase(it);
        return owned;
    };
    std::unique_ptr<SceneObject> owned;
    if (sceneObj.parent_) {
        owned = take(sceneObj.parent_->children_);
    } else if (sceneObj.scene_) {
        owned = take(sceneObj.scene_->roots_);
    }
    if (sceneObj.parent_) sceneObj.transform_.Touch();
    sceneObj.parent_ = nullptr;
    return owned;
}

// Copies the objects and makes fresh components, without their field values, and records each
// original with its copy in map. SpawnAt fills the fields afterwards. It expects an open build, so
// that no copy wakes half made.
SceneObject* World::CloneTree(const SceneObject& src, SceneObject* parent,
                              std::unordered_map<const Object*, Object*>& map) {
    SceneObject* sceneObj = CreateObject(src.name_, parent);
    sceneObj->layer_ = src.layer_;
    sceneObj->activeFlag_ = src.activeFlag_;
    sceneObj->transform_.SetLocalPosition(src.transform_.localPosition());
    sceneObj->transform_.SetLocalRotation(src.transform_.localRotation());
    sceneObj->transform_.SetLocalScale(src.transform_.localScale());
    // CreateObject worked out the active state before activeFlag_ was copied, so it is worked out
    // again here, before the children take theirs from it.
    sceneObj->RefreshActiveInScene();
    map[&src] = sceneObj;
    for (auto& c : src.components_) {
        if (c->removing_) continue;
        const Component& comp = *c;
        // Taken through a reference, typeid gives the component's most derived type, which is the
        // one whose create() must be used.
        const TypeInfo* type = TypeRegistry::instance().Find(typeid(comp));
        if (!type) {
            Log::Error("instantiate: '" + src.name_ +
                       "' has a component of an unregistered type; not copied");
            continue;
        }
        std::unique_ptr<Component> copy = type->create();
        copy->enabled_ = c->enabled_;
        Component* raw = sceneObj->AddComponent(std::move(copy));
        // Components are mapped as well as objects, so a field that points at a component inside
        // the tree can be redirected to its copy.
        map[c.get()] = raw;
    }
    for (auto& ch : src.children_)
        CloneTree(*ch, sceneObj, map);
    return sceneObj;
}

SceneObject* World::Spawn(const SceneObject& original, SceneObject* parent) {
    return SpawnAt(original, parent, nullptr, nullptr);
}

SceneObject* World::Spawn(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                          SceneObject* parent) {
    return SpawnAt(original, parent, &position, &rotation);
}

// A null position or rotation keeps the local value copied from the original. Both are set inside
// the build, so OnCreate already sees the final world placement and the copied fields.
SceneObject* World::SpawnAt(const SceneObject& original, SceneObject* parent, const Vector3* position,
                            const Quaternion* rotation) {
    std::unordered_map<const Object*, Object*> map;
    SceneObject* root;
    {
        Build build(*this);
        root = CloneTree(original, parent, map);
        if (position) root->transform().SetPosition(*position);
        if (rotation) root->transform().SetRotation(*rotation);
        // Fields once every copy exists, so references inside the tree find their copies.
        for (auto& [src, dst] : map) {
            // The map holds objects too, and these are skipped because CloneTree has already
            // copied their values. The order of the map doesn't matter, since every copy exists by
            // now.
            auto* sc = dynamic_cast<const Component*>(src);
            if (!sc) continue;
            CopyFields(const_cast<Component&>(*sc), static_cast<Component&>(*dst), map);
        }
    }
    return root;
}

// With a delay the target is only noted, and EndOfFrame counts the time down. Without one it is
// queued for the end of the frame, and an object is marked at once so that its components no
// longer wake or activate in between.
void World::Destroy(Object* target, float delay) {
    if (!target) return;
    if (delay > 0) {
        delayed_.push_back({Ref<Object>(target), delay});
        return;
    }
    if (auto* sceneObj = dynamic_cast<SceneObject*>(target)) sceneObj->pendingDestroy_ = true;
    destroyQueue_.emplace_back(target);
}

void World::DestroyAtOnce(Object* target) {
    if (!target) return;
    if (auto* sceneObj = dynamic_cast<SceneObject*>(target)) {
        DestroyNow(*sceneObj);
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        RemoveComponentNow(*c);
    }
}

// Runs the closing callbacks for a whole subtree without freeing it. Every object is marked before
// the first callback, so a nested DestroyNow on any of them returns at once. All OnDeactivate
// calls come before the first OnDestroy.
void World::CallDisableAndDestroy(SceneObject& root) {
    std::vector<SceneObject*> order;
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* g = stack.back();
        stack.pop_back();
        g->dying_ = true;
        g->pendingDestroy_ = true;
        g->activeInScene_ = false;
        order.push_back(g);
        // Pushed in reverse so that siblings pop in their own order. For A with children B and C,
        // and D under B, the order is A, B, D, C.
        for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it)
            stack.push_back(it->get());
    }
    // Held by Ref because a callback may remove a component that comes later in the list.
    std::vector<Ref<Component>> comps;
    for (SceneObject* g : order)
        for (auto& c : g->components_)
            comps.emplace_back(c.get());
    for (auto& r : comps) {
        Component* c = r.get();
        if (c && c->activeState_) {
            c->activeState_ = false;
            c->OnDeactivate();
            if (r) c->EngineDisable();
        }
    }
    for (auto& r : comps) {
        Component* c = r.get();
        // Only components that had OnCreate get OnDestroy. Clearing the flag first keeps a nested
        // call from repeating it.
        if (c && c->created_) {
            c->created_ = false;
            c->OnDestroy();
        }
    }
}

void World::DestroyNow(SceneObject& sceneObj) {
    if (sceneObj.dying_) return;
    // The callbacks can lead to the object being deleted, and Detach must not then touch it.
    Ref<SceneObject> alive(&sceneObj);
    CallDisableAndDestroy(sceneObj);
    if (!alive) return;
    std::unique_ptr<SceneObject> owned = Detach(sceneObj);
    owned.reset();
}

void World::RemoveComponentNow(Component& c) {
    Ref<Component> alive(&c);
    // Set before the callbacks, so that a reconcile they trigger cannot wake or enable the
    // component again.
    c.removing_ = true;
    if (c.activeState_) {
        c.activeState_ = false;
        c.OnDeactivate();
        if (alive) c.EngineDisable();
    }
    if (alive && c.created_) {
        c.created_ = false;
        c.OnDestroy();
    }
    if (!alive) return;
    // Looked up only now, since the callbacks may have changed the list. The component is moved
    // out first, so its destructor runs when the list no longer holds it.
    auto& list = c.owner_->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &c) {
            std::unique_ptr<Component> owned = std::move(*it);
            list.erase(it);
            return;
        }
    }
}

void World::SurviveSceneLoads(SceneObject* sceneObj) {
    if (!sceneObj || sceneObj->scene_ == surviving_.get()) return;
    // Only a root can move between scenes, so a child first leaves its parent and keeps its world
    // placement.
    if (sceneObj->parent_) sceneObj->transform().SetParent(nullptr, true);
    std::unique_ptr<SceneObject> owned = Detach(*sceneObj);
    if (!owned) return;
    surviving_->roots_.push_back(std::move(owned));
    std::vector<SceneObject*> stack{sceneObj};
    while (!stack.empty()) {
        SceneObject* g = stack.back();
        stack.pop_back();
        // Each object has its own scene pointer, and every descendant must follow, or
        // InWorldScenes would compare against a scene that a later load replaces.
        g->scene_ = surviving_.get();
        for (auto& c : g->children_)
            stack.push_back(c.get());
    }
}

// ---------------------------------------------------------------- activation

void World::ReconcileComponent(Component& c) {
    SceneObject& sceneObj = *c.owner_;
    if (buildDepth_ > 0) {
        // The owner is queued rather than the component. WakeQueued visits its whole subtree and
        // drops repeats.
        buildQueue_.emplace_back(&sceneObj);
        return;
    }
    std::weak_ptr<detail::Life> alive = c.life();
    // An object already marked for destruction wakes and enables nothing new: a duplicate
    // manager that destroys itself at creation never registers.
    if (sceneObj.activeInScene_ && !c.created_ && !sceneObj.pendingDestroy_ && !c.removing_) {
        // Set before the call, so that a nested reconcile doesn't run OnCreate twice. A disabled
        // component on an active object still gets OnCreate, but not OnActivate.
        c.created_ = true;
        c.OnCreate();
        if (alive.expired()) return;
    }
    // Worked out after OnCreate, which may have disabled the component or deactivated its object.
    bool should = sceneObj.activeInScene_ && c.enabled_ && c.created_ && !c.removing_;
    if (should && !c.activeState_ && !sceneObj.pendingDestroy_) {
        c.activeState_ = true;
        // The engine side is enabled before OnActivate and disabled after OnDeactivate, so both
        // callbacks run while it is enabled.
        c.EngineEnable();
        c.OnActivate();
    } else if (!should && c.activeState_) {
        c.activeState_ = false;
        c.OnDeactivate();
        if (!alive.expired()) c.EngineDisable();
    }
}

// Brings a subtree into line with its flags, parents before children. It stops as soon as a
// callback has deleted root, since its lists are gone too.
void World::Reconcile(SceneObject& root) {
    if (buildDepth_ > 0) {
        buildQueue_.emplace_back(&root);
        return;
    }
    std::weak_ptr<detail::Life> alive = root.life();
    // By index: callbacks may add components or children; removals are deferred.
    for (std::size_t i = 0; i < root.components_.size(); ++i) {
        ReconcileComponent(*root.components_[i]);
        if (alive.expired()) return;
    }
    for (std::size_t i = 0; i < root.children_.size(); ++i) {
        Reconcile(*root.children_[i]);
        if (alive.expired()) return;
    }
}

void World::EndBuild() {
    // Inner builds only lower the depth, and the outermost one wakes everything together.
    if (--buildDepth_ > 0) return;
    WakeQueued();
}

void World::WakeQueued() {
    while (!buildQueue_.empty()) {
        std::vector<Ref<SceneObject>> roots;
        // Emptied before any callback runs, so that a build opened by one of them fills a fresh
        // queue.
        roots.swap(buildQueue_);
        // A scene's build wakes thousands of objects at once: no linear scans per object, and
        // each component's execution order looked up once, not per comparison.
        struct Queued {
            int order;
            Ref<Component> component;
        };
        std::vector<Queued> comps;
        std::unordered_set<const SceneObject*> seen;
        std::vector<SceneObject*> stack;
        auto& types = TypeRegistry::instance();
        for (auto& r : roots) {
            if (!r) continue;
            stack.push_back(r.get());
            while (!stack.empty()) {
                SceneObject* g = stack.back();
                stack.pop_back();
                // CloneTree queues each object it creates, so a child is reached from the root and
                // again by its own entry. The second visit ends here, and the objects below are
                // already covered.
                if (!seen.insert(g).second) continue;
                for (auto& c : g->components_) {
                    const Component& comp = *c;
                    comps.push_back({types.ExecutionOrder(typeid(comp)), Ref<Component>(c.get())});
                }
                for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it)
                    stack.push_back(it->get());
            }
        }
        // The sort must be stable, so that equal orders keep the tree order. Orders 0, -10, 0 run
        // as the -10 one, then the two zeros as they were found.
        std::stable_sort(comps.begin(), comps.end(),
                         [](const Queued& a, const Queued& b) { return a.order < b.order; });
        for (auto& q : comps)
            if (Component* c = q.component.get()) ReconcileComponent(*c);
    }
}

void World::RegisterBehaviour(Behaviour& b) {
    if (b.updateSlot_ < 0) {
        b.updateSlot_ = static_cast<int>(behaviours_.size());
        behaviours_.push_back(&b);
    }
    // Queued on every registration until OnStart has run, because RunStarts drops entries that are
    // not live. RunStarts skips duplicates by started_.
    if (!b.started_) pendingStart_.emplace_back(&b);
}

void World::UnregisterBehaviour(Behaviour& b) {
    if (b.updateSlot_ >= 0) {
        // The slot is emptied, not erased, so that a walk in progress keeps its indices.
        // EndOfFrame closes the gaps.
        behaviours_[b.updateSlot_] = nullptr;
        b.updateSlot_ = -1;
    }
}

template <class F> void World::ForEachBehaviour(F&& f) {
    ++iterating_;
    // The count is fixed up front, so behaviours registered during the walk wait for the next one.
    // Indexing stays valid when the list grows.
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_) f(*b);
    }
    --iterating_;
}

void World::RunStarts() {
    std::vector<Ref<Behaviour>> batch;
    // Behaviours registered by an OnStart are started in the same call, in a further round.
    while (!pendingStart_.empty()) {
        batch.swap(pendingStart_);
        for (auto& r : batch) {
            Behaviour* b = r.get();
            if (b && !b->started_ && b->isLive()) {
                b->started_ = true;
                b->OnStart();
            }
        }
        batch.clear();
    }
}

// ---------------------------------------------------------------- search

void World::IndexComponent(Component& c) {
    // Already indexed. The bucket and slot kept on the component tell where it sits, so it can be
    // found there without a search.
    if (c.indexBucket_) return;
    const Component& typed = c;
    auto [it, fresh] = byType_.try_emplace(typeid(typed));
    // Bucket addresses are kept here and in the components, so entries of byType_ must not move
    // when others are added.
    if (fresh) bucketOrder_.push_back(&it->second);
    std::vector<Component*>& items = it->second.items;
    c.indexBucket_ = &items;
    c.indexSlot_ = items.size();
    items.push_back(&c);
}

bool World::InWorldScenes(const Component& c) const {
    const Scene* s = c.owner_->scene_;
    return !c.removing_ && s && (s == scene_.get() || s == surviving_.get());
}

void World::ForEachObject(bool includeInactive, const std::function<bool(SceneObject&)>& visit) const {
    // A stack kept for each depth of walks within walks: a walk allocates nothing once the
    // scene has been walked.
    if (walkDepth_ == walkStacks_.size())
        walkStacks_.push_back(std::make_unique<std::vector<SceneObject*>>());
    // This reference outlives a nested walk that grows walkStacks_, because the vectors sit behind
    // unique_ptr. The Leave guard empties the stack and lowers the depth on an early return as
    // well.
    std::vector<SceneObject*>& stack = *walkStacks_[walkDepth_];
    ++walkDepth_;
    struct Leave {
        std::size_t& depth;
        std::vector<SceneObject*>& stack;
        ~Leave() {
            stack.clear();
            --depth;
        }
    } leave{walkDepth_, stack};
    for (const Scene* s : {scene_.get(), surviving_.get()}) {
        for (auto it = s->roots_.rbegin(); it != s->roots_.rend(); ++it)
            stack.push_back(it->get());
        while (!stack.empty()) {
            SceneObject* g = stack.back();
            stack.pop_back();
            if (!includeInactive && !g->activeInScene_) continue;
            // The visitor returns false to stop. It must not delete objects, because the stack
            // holds plain pointers and g's children are read after the call.
            if (!visit(*g)) return;
            for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it)
                stack.push_back(it->get());
        }
    }
}

// Numbers the roots across both scenes, the loaded one first: with three roots there, the first
// surviving root gets 3. An unknown object gets the total count.
std::size_t World::RootIndex(const SceneObject& root) const {
    std::size_t at = 0;
    for (const Scene* s : {scene_.get(), surviving_.get()})
        for (auto& r : s->roots_) {
            if (r.get() == &root) return at;
            ++at;
        }
    return at;
}

SceneObject* World::Find(std::string_view name) const {
    SceneObject* found = nullptr;
    ForEachObject(false, [&](SceneObject& g) {
        if (g.name_ == name) found = &g;
        return found == nullptr;
    });
    return found;
}

SceneObject* World::FindIncludingInactive(std::string_view name) const {
    SceneObject* found = nullptr;
    ForEachObject(true, [&](SceneObject& g) {
        if (g.name_ == name) found = &g;
        return found == nullptr;
    });
    return found;
}

// ---------------------------------------------------------------- scenes

void World::SetSceneLoader(SceneLoader loader, int sceneCount) {
    loader_ = std::move(loader);
    sceneCount_ = sceneCount;
}

// Only notes the request. The next Step that isn't held carries it out, and of several valid
// requests the last one counts.
void World::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount_) {
        Log::Error("scene " + std::to_string(buildIndex) + " is not in the build list (" +
                   std::to_string(sceneCount_) + " scenes)");
        return;
    }
    pendingScene_ = buildIndex;
}

bool World::LoadSceneNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount_ || !loader_) {
        Log::Error("scene " + std::to_string(buildIndex) + " is not in the build list");
        return false;
    }
    return DoLoadScene(buildIndex);
}

// Takes the old scene down completely, then builds the new one. On failure the old scene is gone
// all the same and the world is left with an empty one.
bool World::DoLoadScene(int buildIndex) {
    // Cleared first, so that a LoadScene called by a callback during this load is kept for a later
    // frame.
    pendingScene_ = -1;
    MakeCurrent();
    sceneLoading.Raise(buildIndex);
    while (!scene_->roots_.empty())
        DestroyNow(*scene_->roots_.back());
    destroyQueue_.clear();
    for (auto& s : systems_)
        s->SceneUnloaded(*this);
    sceneUnloaded.Raise(buildIndex);
    scene_ = std::make_unique<Scene>("", buildIndex);
    ++sceneLoads_;
    bool ok;
    {
        Build build(*this);
        ok = loader_(*this, *scene_, buildIndex);
        if (ok) {
            // Systems see the finished tree while the build is still open, before any of its
            // components wake.
            for (std::size_t i = 0; i < systems_.size(); ++i)
                systems_[i]->SceneBuilt(*this, *scene_);
        } else {
            // No partial scene.
            while (!scene_->roots_.empty()) {
                SceneObject& g = *scene_->roots_.back();
                // Nothing has woken yet, so the roots are dropped without callbacks, and the queue
                // is cleared so that the end of the build has nothing to wake.
                g.dying_ = true;
                scene_->roots_.pop_back();
            }
            buildQueue_.clear();
        }
    }
    // The build has closed by now, so the scene's active components have had OnCreate and
    // OnActivate when listeners hear of it.
    if (ok) sceneLoaded.Raise(buildIndex);
    return ok;
}

// ---------------------------------------------------------------- frame

void World::Step() {
    Step(frameLength_);
}

void World::StepFrames(int n) {
    for (int i = 0; i < n; ++i)
        Step();
}

void World::StepSeconds(float seconds) {
    double t = 0;
    // The small margin absorbs rounding in the sum. For 0.1 seconds at 0.02 a frame, five frames
    // run and not a sixth.
    while (t + 1e-6 < seconds) {
        Step();
        t += frameLength_;
    }
}

void World::RunFixedSteps(float dt) {
    // Time beyond kMaxCatchUp is dropped, so after a long frame fixedTime_ falls behind time_. The
    // rest carries over: from an empty accumulator, a frame of 0.05 with steps of 0.02 runs two
    // steps and leaves 0.01.
    fixedAccumulator_ += std::min(dt, kMaxCatchUp);
    while (fixedAccumulator_ + 1e-7 >= fixedStepTime_) {
        fixedAccumulator_ -= fixedStepTime_;
        fixedTime_ += fixedStepTime_;
        inFixedStep_ = true;
        // Inside the loop, so a behaviour registered during one step is started before the next.
        RunStarts();
        ForEachBehaviour([](Behaviour& b) { b.OnFixedStep(); });
        for (std::size_t i = 0; i < systems_.size(); ++i)
            systems_[i]->FixedStep(*this, fixedStepTime_);
        inFixedStep_ = false;
    }
}

void World::Step(float dt) {
    MakeCurrent();
    ++frame_;
    // 0. held: the frame counts (the services' clock), nothing of the game moves, and the
    // person's presses of this frame go nowhere
    if (std::any_of(systems_.begin(), systems_.end(), [&](const auto& s) { return s->HoldsGame(*this); })) {
        // The early return also holds back a pending scene load and the countdown of delayed
        // destroys, since EndOfFrame is not reached.
        for (std::size_t i = 0; i < systems_.size(); ++i)
            systems_[i]->WhileHeld(*this);
        input_.taps.clear();
        input_.clicks.clear();
        input_.pointerEvents.clear();
        input_.primaryDown = false;
        input_.pointerConsumed = false;
        return;
    }
    // 1. a pending scene load
    if (pendingScene_ >= 0) DoLoadScene(pendingScene_);
    stepTime_ = dt;
    time_ += dt;
    // 2. fixed steps, physics, contacts
    RunFixedSteps(dt);
    // 3. input: the modules take the clicks and pointer; taps left over reach the objects
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->TakeInput(*this);
    DeliverTaps();
    // 4. starts, then frame handlers
    RunStarts();
    // A behaviour registered by one of these handlers is not started yet, so it also misses
    // OnLateStep and begins with the next RunStarts.
    ForEachBehaviour([](Behaviour& b) { b.OnFrameStep(); });
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->FrameStep(*this, dt);
    // 5. routines, tweens, late handlers
    routines_.ResumeDue(dt, frame_);
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->AfterRoutines(*this, dt);
    ForEachBehaviour([](Behaviour& b) { b.OnLateStep(); });
    // 6. animators
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->Animate(*this, dt);
    // 7. render, then the end of the frame
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->FrameEnd(*this);
    EndOfFrame(dt);
}

void World::DeliverTaps() {
    if (input_.taps.empty()) return;
    std::vector<Ref<SceneObject>> taps;
    // Swapped out, so that a tap added by a handler waits for the next delivery.
    taps.swap(input_.taps);
    for (auto& t : taps) {
        SceneObject* sceneObj = t.get();
        if (!sceneObj || !sceneObj->activeInScene()) continue;
        for (auto* b : sceneObj->GetComponents<Behaviour>())
            if (b->isLive()) b->OnTapped();
    }
}

void World::EndOfFrame(float dt) {
    input_.clicks.clear();
    input_.pointerEvents.clear();
    input_.primaryDown = false;
    input_.pointerConsumed = false;
    if (!delayed_.empty()) {
        for (auto& d : delayed_) {
            d.left -= dt;
            // Goes through the queue handled just below, so the target disappears in this same
            // frame. With a delay of 0.05 and frames of 0.02, left runs 0.03, 0.01, -0.01 and the
            // third frame destroys it.
            if (d.left <= 0 && d.target) Destroy(d.target.get());
        }
        std::erase_if(delayed_, [](const Delayed& d) { return d.left <= 0 || !d.target; });
    }
    if (!destroyQueue_.empty()) {
        std::vector<Ref<Object>> batch;
        // Destroys requested by these callbacks go to the fresh queue and wait for the next
        // frame's end. A target queued twice is null the second time, which DestroyAtOnce ignores.
        batch.swap(destroyQueue_);
        for (auto& r : batch)
            DestroyAtOnce(r.get());
    }
    // A Step called from inside a handler must not shift slots under the outer walk. Otherwise the
    // gaps close in order: A, empty, B becomes A in slot 0 and B in slot 1.
    if (iterating_ == 0) {
        std::size_t w = 0;
        for (Behaviour* b : behaviours_) {
            if (!b) continue;
            b->updateSlot_ = static_cast<int>(w);
            behaviours_[w++] = b;
        }
        behaviours_.resize(w);
    }
}

} // namespace engine
