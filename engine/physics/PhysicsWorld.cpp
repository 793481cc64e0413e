/*
 * Keeps a Bullet world in step with the scene's colliders and bodies, reports contacts to
 * behaviours and answers spatial queries. Adding or removing a component marks its object dirty,
 * and Flush later builds the Bullet objects, each described by an Entry. FixedStep flushes, copies
 * scene poses into Bullet, simulates, writes body positions back and compares the new contacts
 * with the last ones. Queries flush too but copy no poses, so an object moved since the last step
 * is still found at its old place. Steps and queries share the scratch lists in Impl.
 */
#include "engine/physics/PhysicsWorld.h"
#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/physics/BatchedBroadphase.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <span>
#include <unordered_map>
#include <unordered_set>

namespace engine {

namespace {

btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

// Solid contacts closer than this count as touching; Bullet keeps points a little apart too.
constexpr float kTouchSlop = 0.001f;

// One Bullet object: a body with its object's solid colliders, or a single static collider or trigger.
struct Entry {
    SceneObject* sceneObj = nullptr;
    Ref<SceneObject> alive; // sceneObj, while it exists
    SceneObject* parent = nullptr;
    std::unique_ptr<btCollisionObject> obj;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> children;
    // In a compound, a collider's index here is also its child index in the Bullet shape, which is
    // how a hit is traced back to its collider. MakeEntry fills both in one loop, so the order
    // must stay as built.
    std::vector<Collider*> parts;
    // What each part was when built, side by side so the per-step check reads one block.
    struct Built {
        Collider::Shape shape;
        Vector3 center;
        bool trigger = false;
    };
    std::vector<Built> built;
    Vector3 builtScale;
    Vector3 offset; // a single collider's scaled centre, in the object's frame
    int layer = 0;
    Rigidbody* rb = nullptr;       // the body simulated by this entry
    Rigidbody* attached = nullptr; // the body on this object or a parent
    bool kinematic = false;
    bool useGravity = true;
    float mass = 0;
    bool trigger = false;
    // A collider without a body that has moved (an agent's, a scripted door's): from then on it
    // is a kinematic object, so the broadphase keeps it in its moving tree instead of shifting it
    // between the fixed and the moving tree (and allocating) on every step.
    bool moving = false;
    Vector3 pos;
    Quaternion rot;
    // The object's transform change count when pos and rot, and builtScale, were last checked.
    static constexpr std::uint64_t kUnseen = ~std::uint64_t{0};
    std::uint64_t poseSeen = kUnseen;
    // Mutable because Changed, a const check, notes here that the scale was compared. While the
    // count stands still, the world scale is not worked out again.
    mutable std::uint64_t scaleSeen = kUnseen;
    std::uint32_t walkIndex = 0; // its object's place in the walk

    bool dynamic() const { return rb && !kinematic; }
    // A solid collider without a body that has never moved (a wall, a prop): no step looks at it
    // until its transform (or its layer or parent) is reported changed, or it is rebuilt.
    bool settled() const { return !rb && !attached && !trigger && !moving; }
    // Bullet keeps its bounds up to date at each step.
    bool created() const { return rb || moving; }
    // Bullet gives -1 for a shape that is no compound, and that falls back to the first part. With
    // three parts, index 1 gives parts[1] and index 7 gives parts[0].
    Collider* Part(int index) const {
        if (parts.empty()) return nullptr;
        return index >= 0 && index < static_cast<int>(parts.size()) ? parts[index] : parts[0];
    }
    // The offset turns with the object: at pos (5, 0, 0), unrotated, with offset (0, 2, 0), the
    // Bullet origin is (5, 2, 0). A compound leaves the offset at zero, as its child transforms
    // carry the centres.
    btTransform Pose() const {
        return btTransform(btQuaternion(rot.x, rot.y, rot.z, rot.w), ToBt(pos + rot * offset));
    }
    // True when the entry no longer fits its object and has to be built anew. A new position or
    // rotation alone does not count, since SyncObject handles that. Collider settings are plain
    // public fields that announce no change, so they are compared by value.
    bool Changed() const {
        if (sceneObj->layer() != layer || sceneObj->parent() != parent) return true;
        const std::uint64_t changes = sceneObj->transform().changeCount();
        if (changes != scaleSeen) {
            if (!(sceneObj->transform().lossyScale() == builtScale)) return true;
            scaleSeen = changes;
        }
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const Built& b = built[i];
            if (parts[i]->isTrigger != b.trigger || !(parts[i]->center == b.center) ||
                !(parts[i]->shape() == b.shape))
                return true;
        }
        return rb && (rb->isKinematic != kinematic || rb->useGravity != useGravity || rb->mass != mass);
    }
};

// Relies on the user pointer that MakeEntry sets. An object without one, such as the query probe,
// gives null.
Entry* EntryOf(const btCollisionObject* o) {
    return o ? static_cast<Entry*>(o->getUserPointer()) : nullptr;
}
Entry* EntryOf(const btBroadphaseProxy* p) {
    return EntryOf(static_cast<const btCollisionObject*>(p->m_clientObject));
}

// Layers, then the reporting rule: a pair needs a body on one side, and an object's own
// colliders (or a body's) never meet.
struct PairFilter : btOverlapFilterCallback {
    // Both masks must accept, so one cleared bit is enough to part two layers. Two colliders under
    // the same body are refused even when they sit on different child objects, and two static ones
    // are refused because neither has a body attached.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const Entry* a = EntryOf(p0);
        const Entry* b = EntryOf(p1);
        if (!a || !b) return true;
        if (a->sceneObj == b->sceneObj || (a->attached && a->attached == b->attached)) return false;
        return a->attached || b->attached;
    }
};

// Triggers need no contact manifolds: they are tested exactly after the step.
struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    // MakeEntry marks triggers as having no contact response, so the step skips them here. Their
    // pairs stay in the broadphase's cache, where FindTriggers picks them up.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (!a->hasContactResponse() || !b->hasContactResponse()) return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

// Collects which parts of a and b overlap.
struct PartProbe : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* a = nullptr;
    bool touchCounts = false;
    std::vector<std::pair<int, int>>* out = nullptr;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        const float d = cp.getDistance();
        // Penetration is a negative distance. A distance of exactly 0 is kept when touching counts
        // and dropped otherwise.
        if (touchCounts ? d > 0 : d >= 0) return 0;
        // Bullet may name the two objects in either order, so the indices are swapped where needed
        // to put a's part first. Several contact points can add the same parts more than once; the
        // callers remove the repeats.
        if (w0->getCollisionObject() != a) std::swap(i0, i1);
        (void)w1;
        out->emplace_back(i0, i1);
        return 0;
    }
};

bool Accepts(const btBroadphaseProxy* p, std::uint32_t mask, bool triggers) {
    // The shift picks the object's bit: layer 3 needs bit value 8 in the mask. MakeEntry clamps
    // the layer to 0..31, which keeps the shift defined.
    const Entry* e = EntryOf(p);
    return e && (mask & (1u << e->layer)) && (triggers || !e->trigger);
}

// The closest hit of a ray or a sweep, with the compound part it hit.
template <class Base, class Local> struct ClosestProbe : Base {
    ClosestProbe(const btVector3& from, const btVector3& to, std::uint32_t m, bool t)
        : Base(from, to), mask(m), triggers(t) {}
    std::uint32_t mask;
    bool triggers;
    int part = -1;
    bool needsCollision(btBroadphaseProxy* p) const override { return Accepts(p, mask, triggers); }
    btScalar addSingleResult(Local& r, bool normalInWorld) override {
        // For a compound, Bullet passes the child index as the triangle index; for a single shape
        // there is no shape info. Later calls come for nearer hits, so the last value belongs to
        // the closest one.
        part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return Base::addSingleResult(r, normalInWorld);
    }
    // Call it only after hasHit, as it reads through the hit object's entry. The fraction runs
    // from 0 at the start to 1 at maxDistance, so 0.25 of a cast of length 40 is a distance of 10.
    void Fill(const btCollisionObject* obj, float maxDistance, RayHit& hit) const {
        hit.collider = EntryOf(obj)->Part(part);
        hit.point = FromBt(this->m_hitPointWorld);
        hit.normal = FromBt(this->m_hitNormalWorld).normalized();
        hit.distance = this->m_closestHitFraction * maxDistance;
    }
};
using RayProbe = ClosestProbe<btCollisionWorld::ClosestRayResultCallback, btCollisionWorld::LocalRayResult>;
using SweepProbe =
    ClosestProbe<btCollisionWorld::ClosestConvexResultCallback, btCollisionWorld::LocalConvexResult>;

// The loose first pass of a query: it notes the objects whose tree bounds meet the box and leaves
// the layer, trigger and shape tests to Overlap.
struct LeafCollector : btDbvt::ICollide {
    std::vector<const btCollisionObject*>* out = nullptr;
    void Process(const btDbvtNode* leaf) override {
        auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
};

// A contact between two colliders, ordered by their ids.
struct Pair {
    Collider* a;
    Collider* b;
    std::uint64_t ka, kb;
    Vector3 pointOnA, pointOnB, normalOnB;

    // Puts the lower id first, so two colliders make the same pair whichever way Bullet lists
    // them: ids 9 and 4 become (4, 9). The points and the normal start empty, and FindTouches
    // fills them in.
    static Pair Make(Collider* x, Collider* y) {
        if (x->instanceId() > y->instanceId()) std::swap(x, y);
        return {x, y, x->instanceId(), y->instanceId(), {}, {}, {}};
    }
    bool operator<(const Pair& o) const { return ka != o.ka ? ka < o.ka : kb < o.kb; }
    bool Same(const Pair& o) const { return ka == o.ka && kb == o.kb; }
    bool Has(const Collider* c) const { return a == c || b == c; }
};

// The sort has to come first, because std::unique drops only neighbours. Two colliders end up with
// one pair however many contact points they share, in the order that the merge and the binary
// search in ReportContacts rely on.
void SortUnique(std::vector<Pair>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end(), [](const Pair& x, const Pair& y) { return x.Same(y); }), v.end());
}

// A handler may add components or destroy the object, so the loop goes by index, reads the size
// afresh at each turn and stops once the object is gone. Whether the object is active is checked
// once, before the first call.
template <class F> void ForBehaviours(SceneObject& sceneObj, F&& f) {
    if (!sceneObj.activeInScene()) return;
    Ref<SceneObject> alive(&sceneObj);
    for (std::size_t i = 0; alive && i < sceneObj.components().size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(sceneObj.components()[i].get())) f(*b);
}

enum class Contact { Enter, Stay, Exit };

// Tells a's behaviours about b, then b's about a. A handler may destroy either collider, so both
// are held by Ref and tested again before each call.
void DeliverTrigger(Contact kind, Collider& a, Collider& b) {
    Ref<Collider> ra(&a), rb(&b);
    auto call = [kind](Behaviour& beh, Collider& other) {
        if (kind == Contact::Enter)
            beh.OnZoneEnter(other);
        else if (kind == Contact::Stay)
            beh.OnZoneStay(other);
        else
            beh.OnZoneExit(other);
    };
    ForBehaviours(a.sceneObject(), [&](Behaviour& beh) {
        if (rb) call(beh, *rb);
    });
    if (ra && rb)
        ForBehaviours(b.sceneObject(), [&](Behaviour& beh) {
            if (ra) call(beh, *ra);
        });
}

// Bullet's world walks all its objects at each step to refresh the bounds of the awake ones and
// to save the kinematic bodies' motion. Here it walks only those (the bodies and the colliders
// that have moved), in Bullet's own order, so the many static ones cost nothing.
struct DynamicsWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    std::vector<btCollisionObject*> created; // unordered
    std::vector<btCollisionObject*> ordered;

    // A second call for a listed object changes nothing, so its bounds are not refreshed twice in
    // one pass.
    void Wake(btCollisionObject* o) {
        if (std::find(created.begin(), created.end(), o) == created.end()) created.push_back(o);
    }
    // Fills the gap with the last element, which is why the list has no order. An object that was
    // not listed, such as a settled wall, is ignored.
    void Forget(btCollisionObject* o) {
        if (auto it = std::find(created.begin(), created.end(), o); it != created.end()) {
            *it = created.back();
            created.pop_back();
        }
    }
    void updateAabbs() override {
        ordered.assign(created.begin(), created.end());
        // Sorting by world index makes the order independent of the swaps in Forget. The
        // broadphase notes moved leaves in this order and searches for pairs in it.
        std::sort(ordered.begin(), ordered.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
            return a->getWorldArrayIndex() < b->getWorldArrayIndex();
        });
        for (btCollisionObject* o : ordered)
            if (getForceUpdateAllAabbs() || o->isActive()) updateSingleAabb(o);
    }
    void saveKinematicState(btScalar timeStep) override {
        // The upcast gives null for a plain collision object, so moved colliders without a body
        // are passed over.
        for (btCollisionObject* o : created)
            if (btRigidBody* body = btRigidBody::upcast(o);
                body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
                body->saveKinematicState(timeStep);
    }
};

} // namespace

// Holds the Bullet world and the records around it. An object's entries are in byObject while they
// are part of the Bullet world and in parked while they are out of it, and dirty names the objects
// the next Flush looks at. It watches the transforms of the objects in byObject.
struct PhysicsWorld::Impl final : TransformWatcher {
    explicit Impl(World& w) : world(w) {
        // Row i has a bit for each layer that layer i collides with. At the start all layers meet.
        matrix.fill(0xffffffffu);
        dyn.getPairCache()->setOverlapFilterCallback(&filter);
        dyn.setForceUpdateAllAabbs(false);
        dyn.setGravity(btVector3(0, -9.81f, 0));
        candidates.reserve(256);
        parts.reserve(64);
        found.reserve(256);
    }
    // The entries have to leave while dyn still exists, and the transforms must stop pointing at
    // this watcher before it goes.
    ~Impl() {
        for (auto& [sceneObj, list] : byObject) {
            sceneObj->transform().Watch(nullptr);
            for (auto& e : list)
                RemoveEntry(*e);
        }
    }

    World& world;
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    BatchedBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // dyn is given the addresses of the four Bullet members above, so they must be declared before
    // it: they are then built earlier and destroyed later.
    DynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    std::array<std::uint32_t, 32> matrix{};

    bool unloading = false;
    std::unordered_set<Collider*> colliders;
    std::unordered_set<Rigidbody*> bodies;
    // Nodes of the two sets, kept for reuse: objects switched off and on (pooled projectiles)
    // register again without allocating.
    std::vector<std::unordered_set<Collider*>::node_type> spareColliderNodes;
    std::vector<std::unordered_set<Rigidbody*>::node_type> spareBodyNodes;
    using EntryList = std::vector<std::unique_ptr<Entry>>;
    using EntryMap = std::unordered_map<SceneObject*, EntryList>;
    EntryMap byObject;
    // byObject in its own order, as a flat array: the per-step walks read it without chasing the
    // map's nodes. Rebuilt after byObject changes, so the order stays the map's.
    struct WalkItem {
        SceneObject* sceneObj;
        std::span<const std::unique_ptr<Entry>> list;
    };
    std::vector<WalkItem> walk, dynamicWalk; // dynamicWalk: the objects with a simulated body
    // The walk's objects looked at before every step: all but those whose entries are settled.
    std::vector<std::uint32_t> watched;
    bool walkStale = true;
    // The spans point into the lists held by byObject, so code that adds or takes out a list must
    // set walkStale. MarkMoving sets it as well, because an object that has moved belongs in
    // watched.
    void RefreshWalk() {
        if (!walkStale) return;
        walk.clear();
        dynamicWalk.clear();
        watched.clear();
        for (auto& [sceneObj, list] : byObject) {
            const auto k = static_cast<std::uint32_t>(walk.size());
            for (auto& e : list)
                e->walkIndex = k;
            walk.push_back({sceneObj, list});
            if (std::any_of(list.begin(), list.end(), [](const auto& e) { return e->dynamic(); }))
                dynamicWalk.push_back({sceneObj, list});
            if (!std::all_of(list.begin(), list.end(), [](const auto& e) { return e->settled(); }))
                watched.push_back(k);
        }
        walkStale = false;
    }
    // Objects with entries whose transform, layer or parent changed since the last sync.
    std::vector<Ref<SceneObject>> reported;
    std::vector<std::uint32_t> visit;
    // May note the same object many times between two steps; SyncFromObjects drops the repeats. It
    // keeps a Ref because the object can be gone by then.
    void TransformChanged(SceneObject& sceneObj) override { reported.emplace_back(&sceneObj); }
    const std::vector<WalkItem>& Walk() {
        RefreshWalk();
        return walk;
    }
    const std::vector<WalkItem>& DynamicWalk() {
        RefreshWalk();
        return dynamicWalk;
    }
    // Bullet objects of objects that went out of the world, kept to be put back as they are
    // when their object comes back unchanged.
    EntryMap parked;
    std::vector<Ref<SceneObject>> dirty, flushing;
    std::vector<SceneObject*> changed, moved, riding;
    std::vector<Collider*> solidScratch, triggerScratch;

    std::vector<Pair> triggers, nextTriggers;
    std::vector<Pair> touching, nextTouching;
    struct ContactEvent {
        Contact kind;
        Ref<Collider> a, b;
    };
    // Scratch of the contact report, kept so a step with contacts does not allocate once warm.
    std::vector<ContactEvent> contactEvents;
    std::vector<Pair> began;

    // Query scratch, kept so queries do not allocate once warm.
    std::vector<const btCollisionObject*> candidates;
    std::vector<std::pair<int, int>> parts;
    std::vector<Collider*> found;
    btNodeStack stack;
    btSphereShape sphere{1};
    btCollisionObject probe;

    // ------------------------------------------------------------ entries

    void RemoveEntry(Entry& e) {
        // The entry leaves Bullet but is not destroyed, so Readd can put it back. A dynamic body's
        // velocity is saved first, so that the body carries on at the same speed later, and
        // clearing body_ makes Rigidbody::velocity read the saved value.
        dyn.Forget(e.obj.get());
        if (e.rb) {
            auto* body = static_cast<btRigidBody*>(e.obj.get());
            if (e.dynamic()) e.rb->velocity_ = FromBt(body->getLinearVelocity());
            e.rb->body_ = nullptr;
            dyn.removeRigidBody(body);
        } else {
            dyn.removeCollisionObject(e.obj.get());
        }
    }

    // Takes the entries out of Bullet at once but leaves the rebuilding to the next Flush, so
    // several changes in a row cost one build. An object without entries is queued too, since it
    // may just have gained its first collider.
    void Invalidate(SceneObject& sceneObj) {
        if (auto it = byObject.find(&sceneObj); it != byObject.end()) {
            sceneObj.transform().Watch(nullptr);
            for (auto& e : it->second)
                RemoveEntry(*e);
            // An older parked list must go first, or the insert would refuse the new node and the
            // entries in it would be lost.
            parked.erase(&sceneObj);
            parked.insert(byObject.extract(it));
            walkStale = true;
        }
        dirty.emplace_back(&sceneObj);
    }

    // Parked entries of objects that are gone.
    void DropDeadParked() {
        std::erase_if(parked, [](const EntryMap::value_type& kv) {
            return kv.second.empty() || !kv.second.front()->alive;
        });
    }

    // Whether the parked entries are what Build would make now for sceneObj.
    bool Reusable(const std::vector<std::unique_ptr<Entry>>& list, SceneObject& sceneObj, Rigidbody* rb,
                  Rigidbody* attached) const {
        // Goes through the list in the order Build makes it: the body's entry or one per solid
        // collider, then one per trigger. The Ref test tells a new object apart from a dead one at
        // the same address. Parts are compared as pointers before Changed reads through them, so
        // it reads only colliders the object has now.
        std::size_t i = 0;
        auto same = [&](Rigidbody* body, const Collider* const* first, std::size_t n) {
            if (i >= list.size()) return false;
            const Entry& e = *list[i++];
            if (e.alive.get() != &sceneObj || e.rb != body || e.attached != attached || e.parts.size() != n)
                return false;
            return std::equal(e.parts.begin(), e.parts.end(), first) && !e.Changed();
        };
        if (rb && !solidScratch.empty()) {
            if (!same(rb, solidScratch.data(), solidScratch.size())) return false;
        } else {
            for (Collider* c : solidScratch)
                if (!same(nullptr, &c, 1)) return false;
        }
        for (Collider* c : triggerScratch)
            if (!same(nullptr, &c, 1)) return false;
        // An entry left over belongs to a collider the object no longer has, so the list can't be
        // used as it is.
        return i == list.size();
    }

    // Puts a parked entry back into the Bullet world at its object's pose.
    void Readd(Entry& e) {
        Transform& t = e.sceneObj->transform();
        // No change count equals kUnseen, so the next sync looks at this entry again.
        e.poseSeen = Entry::kUnseen;
        e.pos = t.position();
        e.rot = t.rotation();
        const btTransform pose = e.Pose();
        const int group = static_cast<int>(1u << e.layer);
        const int mask = static_cast<int>(matrix[e.layer]);
        e.obj->setWorldTransform(pose);
        if (e.created()) dyn.Wake(e.obj.get());
        if (!e.rb) {
            dyn.addCollisionObject(e.obj.get(), group, mask);
            return;
        }
        auto* body = static_cast<btRigidBody*>(e.obj.get());
        // Bullet works out a kinematic body's velocity from the gap between this transform and the
        // current one. A stale value would turn a move made outside the world into a burst of
        // speed.
        body->setInterpolationWorldTransform(pose);
        // Spin and forces from before the removal are dropped. The linear velocity is put back
        // below from the value RemoveEntry saved.
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->clearForces();
        dyn.addRigidBody(body, group, mask);
        if (!e.kinematic) {
            body->setGravity(e.useGravity ? dyn.getGravity() : btVector3(0, 0, 0));
            body->setLinearVelocity(ToBt(e.rb->velocity_));
            body->setInterpolationLinearVelocity(ToBt(e.rb->velocity_));
        }
        e.rb->body_ = body;
    }

    // Entries of child objects hold the body above them in attached, so they have to be made again
    // when a body comes or goes.
    void InvalidateTree(SceneObject& sceneObj) {
        Invalidate(sceneObj);
        for (auto& ch : sceneObj.children())
            InvalidateTree(*ch);
    }

    // Gives the object's first body that is in bodies. A Rigidbody component that is switched off
    // is passed over.
    Rigidbody* RegisteredBody(const SceneObject& sceneObj) const {
        for (auto& c : sceneObj.components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && bodies.count(rb)) return rb;
        return nullptr;
    }

    // Makes one Bullet object from a list that must not be empty and adds it to the world. With a
    // body, the list holds its object's solid colliders; without one, it is a single collider.
    std::unique_ptr<Entry> MakeEntry(SceneObject& sceneObj, std::vector<Collider*> list, Rigidbody* rb,
                                     Rigidbody* attached) {
        auto e = std::make_unique<Entry>();
        Transform& t = sceneObj.transform();
        e->sceneObj = &sceneObj;
        e->alive = &sceneObj;
        e->parent = sceneObj.parent();
        e->parts = std::move(list);
        e->rb = rb;
        e->attached = attached;
        e->layer = std::clamp(sceneObj.layer(), 0, 31);
        e->builtScale = t.lossyScale();
        e->trigger = !rb && e->parts[0]->isTrigger;
        e->built.reserve(e->parts.size());
        for (Collider* c : e->parts) {
            e->built.push_back({c->shape(), c->center, c->isTrigger});
        }
        // A single collider needs no compound, so its centre goes into offset. In a compound each
        // child has its own transform. Either way the centre is scaled here, because the shapes
        // are made at world scale: centre (0, 1, 0) at scale (1, 2, 1) lies at (0, 2, 0).
        if (e->parts.size() == 1) {
            e->shape = e->parts[0]->MakeShape(e->builtScale);
            e->offset = Vector3::Scale(e->parts[0]->center, e->builtScale);
        } else {
            auto compound = std::make_unique<btCompoundShape>();
            for (Collider* c : e->parts) {
                e->children.push_back(c->MakeShape(e->builtScale));
                btTransform local(btQuaternion::getIdentity(),
                                  ToBt(Vector3::Scale(c->center, e->builtScale)));
                // The compound keeps a bare pointer, so children must own the shape for as long as
                // the compound is in use.
                compound->addChildShape(local, e->children.back().get());
            }
            e->shape = std::move(compound);
        }
        e->pos = t.position();
        e->rot = t.rotation();
        const int group = static_cast<int>(1u << e->layer);
        const int mask = static_cast<int>(matrix[e->layer]);
        if (rb) {
            e->kinematic = rb->isKinematic;
            e->useGravity = rb->useGravity;
            e->mass = rb->mass;
            // Bullet takes mass 0 as immovable. A dynamic body therefore gets at least 0.001,
            // while a kinematic one gets 0 because its object moves it.
            const float mass = e->kinematic ? 0.0f : std::max(rb->mass, 1e-3f);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e->shape.get(), btVector3(0, 0, 0));
            info.m_startWorldTransform = e->Pose();
            info.m_friction = 0; // bodies are driven by velocity; friction would eat it
            info.m_restitution = 0;
            auto body = std::make_unique<btRigidBody>(info);
            // Contacts can't turn the body, so SyncToObjects writes back the position alone and
            // may go on using the stored rotation.
            body->setAngularFactor(0);
            // Keeps the body awake, so that one standing still stays active in the solver and has
            // its bounds refreshed.
            body->setActivationState(DISABLE_DEACTIVATION);
            if (e->kinematic)
                body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Without this flag Bullet would put the world's gravity on the body when it is added
            // and when that gravity is set.
            if (!e->useGravity) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            // The entry lives behind a unique_ptr, so its address holds when the owning list is
            // moved. It is set before the add, so the pair filter can find the entry.
            body->setUserPointer(e.get());
            dyn.addRigidBody(body.get(), group, mask);
            if (!e->kinematic) {
                // Gravity is copied at add time, and only onto dynamic bodies.
                body->setGravity(e->useGravity ? dyn.getGravity() : btVector3(0, 0, 0));
                body->setLinearVelocity(ToBt(rb->velocity_));
                // Fast projectiles must not pass through thin walls between two steps.
                btVector3 c;
                btScalar r = 0;
                e->shape->getBoundingSphere(c, r);
                // With a bounding radius of 1, a body that travels more than 0.5 in one step is
                // swept along its path as a sphere of radius 0.5.
                body->setCcdMotionThreshold(r * 0.5f);
                body->setCcdSweptSphereRadius(r * 0.5f);
            }
            rb->body_ = body.get();
            dyn.Wake(body.get());
            e->obj = std::move(body);
        } else {
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(e->shape.get());
            obj->setWorldTransform(e->Pose());
            int flags = btCollisionObject::CF_STATIC_OBJECT;
            if (e->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            obj->setCollisionFlags(flags);
            // Static objects get their bounds refreshed only when they move.
            obj->setActivationState(ISLAND_SLEEPING);
            obj->setUserPointer(e.get());
            dyn.addCollisionObject(obj.get(), group, mask);
            e->obj = std::move(obj);
        }
        return e;
    }

    // Makes or revives the entries of one object. An inactive or already built object is left
    // alone, so a repeat in the dirty list does no harm. Colliders count only while they are
    // registered in colliders.
    void Build(SceneObject& sceneObj) {
        if (!sceneObj.activeInScene() || byObject.count(&sceneObj)) return;
        std::vector<Collider*>& solid = solidScratch;
        std::vector<Collider*>& trig = triggerScratch;
        solid.clear();
        trig.clear();
        for (auto& c : sceneObj.components())
            if (auto* col = dynamic_cast<Collider*>(c.get()); col && colliders.count(col))
                (col->isTrigger ? trig : solid).push_back(col);
        auto it = parked.find(&sceneObj);
        // Nothing to make or reuse: skip looking for bodies up the parents.
        if (solid.empty() && trig.empty() && it == parked.end()) return;
        Rigidbody* rb = RegisteredBody(sceneObj);
        Rigidbody* attached = rb;
        // Climbs until the first registered body, so the nearest one wins.
        for (SceneObject* p = sceneObj.parent(); p && !attached; p = p->parent())
            attached = RegisteredBody(*p);
        if (it != parked.end()) {
            if (Reusable(it->second, sceneObj, rb, attached)) {
                for (auto& e : it->second)
                    Readd(*e);
                byObject.insert(parked.extract(it));
                sceneObj.transform().Watch(this);
                walkStale = true;
                return;
            }
            parked.erase(it);
        }
        std::vector<std::unique_ptr<Entry>> list;
        list.reserve(solid.size() + trig.size());
        if (rb) {
            // With a body, the solid colliders share one entry and move as one, and the list is
            // then emptied so that the loop below adds no static copies. Two solid colliders and
            // one trigger make two entries with a body and three without.
            if (!solid.empty()) list.push_back(MakeEntry(sceneObj, solid, rb, attached));
            solid.clear();
        }
        for (Collider* c : solid)
            list.push_back(MakeEntry(sceneObj, {c}, nullptr, attached));
        for (Collider* c : trig)
            list.push_back(MakeEntry(sceneObj, {c}, nullptr, attached));
        if (!list.empty()) {
            byObject.emplace(&sceneObj, std::move(list));
            sceneObj.transform().Watch(this);
            walkStale = true;
        }
    }

    // Runs before each step and each query, so that a component enabled a moment earlier takes
    // part. An object destroyed since it was queued leaves an empty Ref and is skipped.
    void Flush() {
        while (!dirty.empty()) {
            // Both lists keep their storage from frame to frame.
            flushing.swap(dirty);
            for (auto& r : flushing)
                if (SceneObject* sceneObj = r.get()) Build(*sceneObj);
            flushing.clear();
        }
    }

    // Before the step: rebuilds what changed shape, layer or parent, then moves Bullet objects to
    // their scene objects where these moved. It looks at the objects with unsettled entries and
    // at those reported changed, in the walk's order; the moves then visit only the objects whose
    // transform changed, in the same order.
    void SyncFromObjects() {
        changed.clear();
        moved.clear();
        riding.clear();
        const std::vector<WalkItem>& items = Walk();
        visit.assign(watched.begin(), watched.end());
        for (const Ref<SceneObject>& r : reported)
            if (SceneObject* sceneObj = r.get()) {
                sceneObj->transform().Seen();
                if (auto it = byObject.find(sceneObj); it != byObject.end() && !it->second.empty())
                    visit.push_back(it->second.front()->walkIndex);
            }
        // The watched list is already in order and without repeats, so the sort is needed only
        // when reports were added: watched {0, 3} with reports for 3 and 1 becomes {0, 1, 3}.
        if (!reported.empty()) {
            std::sort(visit.begin(), visit.end());
            visit.erase(std::unique(visit.begin(), visit.end()), visit.end());
        }
        reported.clear();
        // The walk is bound by memory: ask for the objects and entries of later items early,
        // then, once those have come, for what the entries point at.
        constexpr std::size_t kAhead = 8, kNear = 4;
        for (std::size_t v = 0; v < visit.size(); ++v) {
            if (v + kAhead < visit.size()) {
                const WalkItem& ahead = items[visit[v + kAhead]];
                __builtin_prefetch(ahead.sceneObj);
                if (!ahead.list.empty()) __builtin_prefetch(ahead.list.front().get());
            }
            if (v + kNear < visit.size() && !items[visit[v + kNear]].list.empty()) {
                const Entry& e = *items[visit[v + kNear]].list.front();
                __builtin_prefetch(e.parts.data());
                __builtin_prefetch(e.built.data());
                if (!e.parts.empty()) __builtin_prefetch(e.parts.front());
            }
            const WalkItem& item = items[visit[v]];
            SceneObject* sceneObj = item.sceneObj;
            const std::uint64_t changes = sceneObj->transform().changeCount();
            bool isChanged = false, isMoved = false, isRiding = false;
            // One entry is enough to put the object on a list. A fresh entry has poseSeen at
            // kUnseen and so counts as moved.
            for (auto& e : item.list) {
                isChanged = isChanged || e->Changed();
                isMoved = isMoved || e->poseSeen != changes;
                isRiding = isRiding || e->attached;
            }
            if (isChanged) changed.push_back(sceneObj);
            if (isMoved) moved.push_back(sceneObj);
            if (isRiding) riding.push_back(sceneObj);
        }
        // Waits until the loop is done, because Invalidate takes nodes out of byObject while the
        // walk is a view of it. Flush then rebuilds these objects before the poses are copied.
        for (SceneObject* sceneObj : changed)
            Invalidate(*sceneObj);
        Flush();
        SyncObjects(moved);
    }

    // After the step: objects on bodies (and the bodies' own) follow them. Nothing else moves
    // during a step.
    void SyncRiding() { SyncObjects(riding); }

    void SyncObjects(const std::vector<SceneObject*>& gos) {
        for (SceneObject* sceneObj : gos) {
            // The object is looked up again, since the rebuild may have replaced its entries or
            // left it with none.
            auto it = byObject.find(sceneObj);
            if (it == byObject.end()) continue;
            SyncObject(*sceneObj, it->second);
        }
    }

    void SyncObject(SceneObject& sceneObj, std::vector<std::unique_ptr<Entry>>& list) {
        // Only objects whose transform changed since they were last seen.
        const std::uint64_t changes = sceneObj.transform().changeCount();
        bool seen = true;
        for (auto& e : list)
            seen = seen && e->poseSeen == changes;
        if (seen) return;
        const Vector3 p = sceneObj.transform().position();
        const Quaternion q = sceneObj.transform().rotation();
        for (auto& e : list) {
            e->poseSeen = changes;
            // The change count also rises with a new scale, so the pose itself is compared before
            // Bullet is touched.
            if (p == e->pos && q == e->rot) continue;
            e->pos = p;
            e->rot = q;
            const btTransform t = e->Pose();
            e->obj->setWorldTransform(t);
            // A dynamic body is placed at the new pose without gaining speed. A kinematic one
            // keeps its old interpolation transform, from which Bullet derives its velocity: a
            // move of 0.1 along x in a step of 0.02 is a speed of 5.
            if (e->dynamic()) {
                e->obj->setInterpolationWorldTransform(t);
            } else if (!e->rb && !e->moving) {
                // Its bounds are refreshed with the others' at the step, in the world's order.
                MarkMoving(*e);
            }
        }
    }

    // Happens once for an entry, at its first move. Only the static bit is cleared, so a trigger
    // keeps its no-response flag. The new activation state counts as active, which updateAabbs
    // needs to refresh the bounds.
    void MarkMoving(Entry& e) {
        e.moving = true;
        btCollisionObject& o = *e.obj;
        o.setCollisionFlags((o.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                            btCollisionObject::CF_KINEMATIC_OBJECT);
        o.setActivationState(DISABLE_DEACTIVATION);
        dyn.Wake(&o);
        walkStale = true; // no longer settled: looked at every step
    }

    void SyncToObjects() {
        for (const WalkItem& item : DynamicWalk()) {
            SceneObject* sceneObj = item.sceneObj;
            for (auto& e : item.list) {
                if (!e->dynamic()) continue;
                const Vector3 origin = FromBt(e->obj->getWorldTransform().getOrigin());
                // The reverse of Entry::Pose: a Bullet origin of (5, 2, 0) with offset (0, 2, 0)
                // and no rotation puts the object at (5, 0, 0).
                const Vector3 p = origin - e->rot * e->offset;
                if (!(p == e->pos)) {
                    sceneObj->transform().SetPosition(p);
                    // Stores what the transform gives back, not p, since the two may differ by
                    // rounding. SyncObject compares exactly and would otherwise move the Bullet
                    // object again.
                    e->pos = sceneObj->transform().position();
                }
                e->rb->velocity_ = FromBt(static_cast<btRigidBody*>(e->obj.get())->getLinearVelocity());
            }
        }
    }

    // ------------------------------------------------------------ contacts

    void FindTriggers() {
        nextTriggers.clear();
        btBroadphasePairArray& pairs = dyn.getPairCache()->getOverlappingPairArray();
        PartProbe probeCb;
        probeCb.out = &parts;
        for (int i = 0; i < pairs.size(); ++i) {
            auto* o0 = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
            auto* o1 = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
            const Entry* e0 = EntryOf(o0);
            const Entry* e1 = EntryOf(o1);
            if (!e0 || !e1 || (!e0->trigger && !e1->trigger)) continue;
            parts.clear();
            probeCb.a = o0;
            // The step made no contacts for this pair, so the shapes are tested here at their
            // poses after the step. A cached pair only means that the bounds met; when the shapes
            // are apart, parts stays empty.
            dyn.contactPairTest(o0, o1, probeCb);
            for (auto [i0, i1] : parts)
                nextTriggers.push_back(Pair::Make(e0->Part(i0), e1->Part(i1)));
        }
        SortUnique(nextTriggers);
    }

    // Reads the contact points the step left in the dispatcher. Trigger pairs have no manifold
    // there, so what it finds are solid contacts.
    void FindTouches() {
        nextTouching.clear();
        const int n = dispatcher.getNumManifolds();
        for (int m = 0; m < n; ++m) {
            btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(m);
            const Entry* e0 = EntryOf(man->getBody0());
            const Entry* e1 = EntryOf(man->getBody1());
            if (!e0 || !e1) continue;
            for (int j = 0; j < man->getNumContacts(); ++j) {
                const btManifoldPoint& pt = man->getContactPoint(j);
                if (pt.getDistance() > kTouchSlop) continue;
                Collider* c0 = e0->Part(pt.m_index0);
                Collider* c1 = e1->Part(pt.m_index1);
                Pair p = Pair::Make(c0, c1);
                // Bullet's normal points from its second object to its first. When Make has
                // swapped the colliders, the points trade places and the normal is negated, so it
                // still points from b to a.
                const bool swapped = p.a != c0;
                p.pointOnA = FromBt(swapped ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
                p.pointOnB = FromBt(swapped ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
                p.normalOnB = FromBt(swapped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
                nextTouching.push_back(p);
            }
        }
        SortUnique(nextTouching);
    }

    // Works out what began, lasted or ended, stores the new lists and only then calls behaviours.
    // A handler that removes a collider thus edits the current lists, and none that is being
    // walked.
    void ReportContacts() {
        FindTriggers();
        FindTouches();
        std::vector<ContactEvent>& events = contactEvents;
        events.clear();
        std::size_t i = 0, j = 0;
        // Merges two sorted lists. With (1, 2) and (1, 5) before and (1, 5) and (3, 4) now, it
        // gives an exit for (1, 2), a stay for (1, 5) and an enter for (3, 4).
        while (i < triggers.size() || j < nextTriggers.size()) {
            if (j == nextTriggers.size() || (i < triggers.size() && triggers[i] < nextTriggers[j])) {
                events.push_back({Contact::Exit, triggers[i].a, triggers[i].b});
                ++i;
            } else if (i == triggers.size() || nextTriggers[j] < triggers[i]) {
                events.push_back({Contact::Enter, nextTriggers[j].a, nextTriggers[j].b});
                ++j;
            } else {
                events.push_back({Contact::Stay, nextTriggers[j].a, nextTriggers[j].b});
                ++i;
                ++j;
            }
        }
        triggers.swap(nextTriggers);
        began.clear();
        // A solid contact is reported once, when it begins; lasting and ended ones cause no call.
        // The search needs touching sorted, as SortUnique left it.
        for (const Pair& p : nextTouching)
            if (!std::binary_search(touching.begin(), touching.end(), p)) began.push_back(p);
        touching.swap(nextTouching);

        // An earlier handler may have destroyed a collider of this event, which leaves its Ref
        // empty.
        for (auto& ev : events)
            if (ev.a && ev.b) DeliverTrigger(ev.kind, *ev.a, *ev.b);
        for (const Pair& p : began)
            DeliverCollision(p);
    }

    void DeliverCollision(const Pair& p) {
        Ref<Collider> ra(p.a), rb(p.b);
        Rigidbody* bodyA = p.a->attachedRigidbody();
        Rigidbody* bodyB = p.b->attachedRigidbody();
        const Vector3 va = bodyA ? bodyA->velocity() : Vector3{};
        const Vector3 vb = bodyB ? bodyB->velocity() : Vector3{};
        // Each side sees the other's surface point, a normal towards itself and its own velocity
        // first. If A moves at (3, 0, 0) and B stands still, A is told (3, 0, 0) and B (-3, 0, 0).
        Collision onA{p.b, &p.b->sceneObject(), bodyB, p.pointOnB, p.normalOnB, va - vb};
        Collision onB{p.a, &p.a->sceneObject(), bodyA, p.pointOnA, -p.normalOnB, vb - va};
        Ref<SceneObject> objectB(&p.b->sceneObject());
        ForBehaviours(p.a->sceneObject(), [&](Behaviour& b) {
            if (rb) b.OnContact(onA);
        });
        if (ra && rb && objectB)
            ForBehaviours(*objectB, [&](Behaviour& b) {
                if (ra) b.OnContact(onB);
            });
    }

    // ------------------------------------------------------------ queries

    // The colliders that overlap the probe (touching counts when asked), in creation order.
    void Overlap(const btCollisionObject& probeObj, std::uint32_t mask, bool withTriggers, bool touchCounts) {
        found.clear();
        candidates.clear();
        btVector3 mn, mx;
        probeObj.getCollisionShape()->getAabb(probeObj.getWorldTransform(), mn, mx);
        const btDbvtVolume bounds = btDbvtVolume::FromMM(mn, mx);
        LeafCollector leaves;
        leaves.out = &candidates;
        // Moving and fixed objects are in separate trees, so both are searched. An empty tree has
        // no root.
        for (btDbvt& set : broadphase.m_sets)
            if (set.m_root) set.collideTVNoStackAlloc(set.m_root, bounds, stack, leaves);
        PartProbe cb;
        cb.a = &probeObj;
        cb.touchCounts = touchCounts;
        cb.out = &parts;
        for (const btCollisionObject* o : candidates) {
            if (!Accepts(o->getBroadphaseHandle(), mask, withTriggers)) continue;
            parts.clear();
            dyn.contactPairTest(const_cast<btCollisionObject*>(&probeObj), const_cast<btCollisionObject*>(o),
                                cb);
            // One collider can be hit at several points, and one body in several parts. Sorting by
            // id and removing neighbours below leaves each collider once.
            for (const auto& hitPart : parts)
                found.push_back(EntryOf(o)->Part(hitPart.second));
        }
        std::sort(found.begin(), found.end(),
                  [](const Collider* x, const Collider* y) { return x->instanceId() < y->instanceId(); });
        found.erase(std::unique(found.begin(), found.end()), found.end());
    }

    // Leaves its result in found, which the next overlap test overwrites. A negative radius is
    // treated as 0, and colliders that just touch the sphere are included.
    void SphereOverlap(const Vector3& center, float radius, std::uint32_t mask, bool withTriggers) {
        Flush();
        sphere.setUnscaledRadius(std::max(radius, 0.0f));
        probe.setCollisionShape(&sphere);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
        Overlap(probe, mask, withTriggers, true);
    }

    // UseGlobal takes the world's setting; of the other values, only Collide lets triggers
    // through.
    bool Triggers(QueryTriggerInteraction q, bool global) const {
        return q == QueryTriggerInteraction::UseGlobal ? global : q == QueryTriggerInteraction::Collide;
    }
};

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {
    world.sceneLoading.Subscribe(this, &PhysicsWorld::OnSceneLoading);
}

PhysicsWorld::~PhysicsWorld() {
    impl_->world.sceneLoading.Unsubscribe(this, &PhysicsWorld::OnSceneLoading);
}

// While unloading is set, Remove sends no zone exits, so behaviours are not called for colliders
// that leave along with their scene. SceneUnloaded clears it.
void PhysicsWorld::OnSceneLoading(int) {
    impl_->unloading = true;
}
void PhysicsWorld::WorldClosing(World&) {
    impl_->unloading = true;
}
void PhysicsWorld::SceneUnloaded(World&) {
    impl_->unloading = false;
    // Objects destroyed with the scene can't come back, so their parked Bullet objects are
    // released.
    impl_->DropDeadParked();
}

// The order matters. Bullet needs the scene's poses before it simulates, bodies must be written
// back before riding objects can follow them, and the bounds must be fresh before trigger pairs
// are read. Handlers run last, when the scene and Bullet agree.
void PhysicsWorld::FixedStep(World&, float dt) {
    Impl& m = *impl_;
    m.Flush();
    if (!m.parked.empty()) m.DropDeadParked();
    m.SyncFromObjects();
    // With 0 substeps Bullet takes a single step of exactly dt, without splitting it or saving up
    // time.
    m.dyn.stepSimulation(dt, 0);
    m.SyncToObjects();
    // Triggers riding on bodies follow them, and the broadphase sees the poses after the step.
    m.SyncRiding();
    m.dyn.updateAabbs();
    m.dyn.computeOverlappingPairs();
    m.ReportContacts();
}

Vector3 PhysicsWorld::gravity() const {
    return FromBt(impl_->dyn.getGravity());
}

void PhysicsWorld::SetGravity(const Vector3& g) {
    impl_->dyn.setGravity(ToBt(g));
    // Each body holds its own copy of gravity, so the dynamic ones that use it are updated here.
    // Parked bodies get the new value in Readd.
    for (auto& [sceneObj, list] : impl_->byObject)
        for (auto& e : list)
            if (e->dynamic() && e->useGravity) static_cast<btRigidBody*>(e->obj.get())->setGravity(ToBt(g));
}

void PhysicsWorld::SetLayerCollisionIgnored(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    auto& mx = impl_->matrix;
    if (ignore) {
        // The matrix is kept symmetric: ignoring 2 and 5 clears bit 5 in row 2 and bit 2 in row 5.
        mx[a] &= ~(1u << b);
        mx[b] &= ~(1u << a);
    } else {
        mx[a] |= 1u << b;
        mx[b] |= 1u << a;
    }
    // Bullet reads filters when objects are added.
    std::vector<SceneObject*> all;
    for (auto& [sceneObj, list] : impl_->byObject)
        all.push_back(sceneObj);
    // Works from a copied list, because Invalidate takes nodes out of byObject. Entries that still
    // fit their object are not built again: the next Flush adds them back with the new mask.
    for (SceneObject* sceneObj : all)
        impl_->Invalidate(*sceneObj);
}

bool PhysicsWorld::LayerCollisionIgnored(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !(impl_->matrix[a] & (1u << b));
}

bool PhysicsWorld::Raycast(const Ray& ray, RayHit& hit, float maxDistance, std::uint32_t layerMask,
                           QueryTriggerInteraction triggers) {
    Impl& m = *impl_;
    m.Flush();
    const Vector3 dir = ray.direction.normalized();
    // Written as a negation, so that a NaN distance is refused as well.
    if (dir == Vector3{} || !(maxDistance > 0)) return false;
    const btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * maxDistance);
    RayProbe cb(from, to, layerMask, m.Triggers(triggers, queriesHitTriggers));
    m.dyn.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    cb.Fill(cb.m_collisionObject, maxDistance, hit);
    return true;
}

bool PhysicsWorld::BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                           RayHit& hit, float maxDistance, std::uint32_t layerMask) {
    Impl& m = *impl_;
    m.Flush();
    const Vector3 dir = direction.normalized();
    btBoxShape box(
        ToBt(Vector3{std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)}));
    const btTransform start(btQuaternion::getIdentity(), ToBt(center));
    // Bullet misses a sweep that starts inside and moves out; report every start overlap instead.
    m.probe.setCollisionShape(&box);
    m.probe.setWorldTransform(start);
    // Comes before the direction check, so a box that starts inside a collider reports a hit even
    // with no direction or distance. Colliders at distance 0 do not count as a start overlap.
    m.Overlap(m.probe, layerMask, false, false);
    // The box is a local variable, so the probe must not go on pointing at it after this call.
    m.probe.setCollisionShape(&m.sphere);
    if (!m.found.empty()) {
        // The list is ordered by id, so of several overlaps the collider with the lowest id is
        // reported, not the deepest one.
        hit.collider = m.found.front();
        hit.point = center;
        hit.normal = -dir;
        hit.distance = 0;
        return true;
    }
    if (dir == Vector3{} || !(maxDistance > 0)) return false;
    const btTransform end(btQuaternion::getIdentity(), ToBt(center + dir * maxDistance));
    SweepProbe cb(start.getOrigin(), end.getOrigin(), layerMask, false);
    m.dyn.convexSweepTest(&box, start, end, cb, 0);
    if (!cb.hasHit()) return false;
    cb.Fill(cb.m_hitCollisionObject, maxDistance, hit);
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius,
                                                   std::uint32_t layerMask,
                                                   QueryTriggerInteraction triggers) {
    Impl& m = *impl_;
    m.SphereOverlap(center, radius, layerMask, m.Triggers(triggers, queriesHitTriggers));
    return m.found;
}

int PhysicsWorld::CollidersInSphere(const Vector3& center, float radius, std::span<Collider*> results,
                                    std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    Impl& m = *impl_;
    m.SphereOverlap(center, radius, layerMask, m.Triggers(triggers, queriesHitTriggers));
    // The span's size is the limit: with 5 colliders found and room for 3, the three with the
    // lowest ids are written and 3 is returned.
    const std::size_t n = std::min(results.size(), m.found.size());
    std::copy_n(m.found.begin(), n, results.begin());
    return static_cast<int>(n);
}

namespace {

// Inserts v into the set, reusing a spare node when there is one; false when it was there.
template <class Set, class T>
bool InsertReusing(Set& set, std::vector<typename Set::node_type>& spare, T* v) {
    // Checked first, so that a duplicate does not use up a spare node.
    if (set.count(v)) return false;
    if (spare.empty()) return set.insert(v).second;
    typename Set::node_type node = std::move(spare.back());
    spare.pop_back();
    node.value() = v;
    set.insert(std::move(node));
    return true;
}

// Takes v out of the set and keeps its node; false when it was not there.
template <class Set, class T> bool EraseKeeping(Set& set, std::vector<typename Set::node_type>& spare, T* v) {
    auto it = set.find(v);
    if (it == set.end()) return false;
    spare.push_back(set.extract(it));
    return true;
}

} // namespace

// Adding a collider twice has no further effect. Its Bullet object is made at the next Flush, not
// here.
void PhysicsWorld::Add(Collider& c) {
    if (InsertReusing(impl_->colliders, impl_->spareColliderNodes, &c)) impl_->Invalidate(c.sceneObject());
}

// Ends the collider's contacts right away instead of at the next step. Its pairs leave the lists
// before a handler runs, so the next step does not report the same exit again. Solid contacts end
// without a call.
void PhysicsWorld::Remove(Collider& c) {
    Impl& m = *impl_;
    if (!EraseKeeping(m.colliders, m.spareColliderNodes, &c)) return;
    std::vector<Pair> gone;
    for (const Pair& p : m.triggers)
        if (p.Has(&c)) gone.push_back(p);
    std::erase_if(m.triggers, [&](const Pair& p) { return p.Has(&c); });
    std::erase_if(m.touching, [&](const Pair& p) { return p.Has(&c); });
    m.Invalidate(c.sceneObject());
    // A handler may destroy colliders of the pairs still to come, so all of them are held by Ref
    // before the first call.
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> refs;
    refs.reserve(gone.size());
    for (const Pair& p : gone)
        refs.emplace_back(p.a, p.b);
    for (auto& [a, b] : refs)
        if (a && b && !m.unloading) DeliverTrigger(Contact::Exit, *a, *b);
}

// A new body joins its object's solid colliders into one entry and becomes the attached body of
// colliders below it, so the whole tree is built again.
void PhysicsWorld::Add(Rigidbody& rb) {
    if (InsertReusing(impl_->bodies, impl_->spareBodyNodes, &rb)) impl_->InvalidateTree(rb.sceneObject());
}

// Takes the tree's entries out of Bullet at once, so none in byObject still points at this body.
// At the next Flush the solid colliders get an entry each.
void PhysicsWorld::Remove(Rigidbody& rb) {
    if (EraseKeeping(impl_->bodies, impl_->spareBodyNodes, &rb)) impl_->InvalidateTree(rb.sceneObject());
}

} // namespace engine
