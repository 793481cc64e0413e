/*
 * Holds position, rotation and scale relative to the parent and derives world values on demand. A
 * change ends in Touch, which raises changes_ here and in the whole subtree; a world getter
 * recomputes when its own stamp differs from that counter, asking the parent in turn. Parent links
 * and ownership live in the scene objects, so SetParent also moves the object between owners,
 * scenes and active states.
 */
#include "engine/core/Transform.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

void Transform::Touch() {
    ++changes_;
    Report();
    // Descendants derive their world values from this transform, so one left untouched would keep
    // returning a stale cached value.
    for (auto& ch : owner_->children())
        ch->transform().Touch();
}

Vector3 Transform::position() const {
    if (positionAt_ != changes_) {
        const SceneObject* p = owner_->parent();
        position_ = p ? p->transform().TransformPoint(localPosition_) : localPosition_;
        positionAt_ = changes_;
    }
    return position_;
}

void Transform::SetPosition(const Vector3& pos) {
    const SceneObject* p = owner_->parent();
    localPosition_ = p ? p->transform().InverseTransformPoint(pos) : pos;
    Touch();
}

Quaternion Transform::rotation() const {
    if (rotationAt_ != changes_) {
        const SceneObject* p = owner_->parent();
        rotation_ = p ? p->transform().rotation() * localRotation_ : localRotation_;
        rotationAt_ = changes_;
    }
    return rotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    const SceneObject* p = owner_->parent();
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
    // matters because Inverse only flips signs, which is correct for unit length alone.
    localRotation_ = (p ? Quaternion::Inverse(p->transform().rotation()) * q : q).normalized();
    Touch();
}

Vector3 Transform::lossyScale() const {
    if (scaleAt_ != changes_) {
        const SceneObject* p = owner_->parent();
        lossyScale_ = p ? Vector3::Scale(p->transform().lossyScale(), localScale_) : localScale_;
        scaleAt_ = changes_;
    }
    return lossyScale_;
}

Vector3 Transform::TransformPoint(const Vector3& pt) const {
    // Scale, then rotate, then move: with scale 2, no rotation and position (1,0,0), the point
    // (1,0,0) becomes (3,0,0).
    Vector3 local = localPosition_ + localRotation_ * Vector3::Scale(localScale_, pt);
    const SceneObject* p = owner_->parent();
    return p ? p->transform().TransformPoint(local) : local;
}

// Undoes TransformPoint in reverse, outermost ancestor first. An axis with zero scale cannot be
// inverted and yields 0.
Vector3 Transform::InverseTransformPoint(const Vector3& pt) const {
    const SceneObject* p = owner_->parent();
    Vector3 local = p ? p->transform().InverseTransformPoint(pt) : pt;
    Vector3 v = Quaternion::Inverse(localRotation_) * (local - localPosition_);
    auto div = [](float a, float s) { return s != 0 ? a / s : 0.0f; };
    return {div(v.x, localScale_.x), div(v.y, localScale_.y), div(v.z, localScale_.z)};
}

Transform* Transform::parent() const {
    SceneObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

int Transform::childCount() const {
    return static_cast<int>(owner_->children().size());
}

Transform* Transform::GetChild(int index) const {
    auto& ch = owner_->children();
    if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
    return &ch[index]->transform();
}

Transform* Transform::Find(std::string_view name) const {
    SceneObject* c = owner_->FindChild(name);
    return c ? &c->transform() : nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent())
        t = t->parent();
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &other) return true;
    return false;
}

void Transform::Rotate(const Vector3& e) {
    // Multiplying on the right turns the object about its own axes, not the parent's.
    localRotation_ = (localRotation_ * Quaternion::Euler(e)).normalized();
    Touch();
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    Vector3 d = target - position();
    // A target at this very position gives no direction, so the rotation is kept.
    if (d.sqrMagnitude() > 0) SetRotation(Quaternion::LookRotation(d, up));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    SceneObject* np = newParent ? &newParent->sceneObject() : nullptr;
    if (np == owner_->parent()) return;
    if (np && newParent->IsChildOf(*this)) return; // would make a cycle
    // World values are read while the old parent chain still stands; after Detach they could no
    // longer be derived from it.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    World& world = owner_->world();
    std::unique_ptr<SceneObject> owned = world.Detach(*owner_);
    Scene* scene = np ? np->scene_ : owner_->scene_;
    if (!scene && !np) scene = &world.activeScene();
    owner_->parent_ = np;
    Touch();
    if (np) {
        np->children_.push_back(std::move(owned));
    } else if (scene) {
        scene->roots_.push_back(std::move(owned));
    }
    // The subtree now belongs to the new parent's scene.
    std::vector<SceneObject*> stack{owner_};
    while (!stack.empty()) {
        SceneObject* g = stack.back();
        stack.pop_back();
        g->scene_ = scene;
        for (auto& c : g->children_)
            stack.push_back(c.get());
    }
    // When false, the local values stay and the object shifts with its new parent's frame.
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = np ? np->transform().lossyScale() : Vector3::one();
        auto div = [](float a, float s) { return s != 0 ? a / s : a; };
        // World scale 2 under a parent scale of 4 gives local 0.5. On an axis where the parent's
        // scale is zero, the old world scale becomes the local one.
        localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        Touch();
    }
    bool before = owner_->activeInScene();
    // Needs parent_ and scene_ already updated, since the active state is computed from them;
    // Reconcile runs just when that state flipped.
    owner_->RefreshActiveInScene();
    if (before != owner_->activeInScene()) world.Reconcile(*owner_);
}

} // namespace engine
