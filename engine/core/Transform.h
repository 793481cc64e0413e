#pragma once

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

#include <cstdint>
#include <string_view>

namespace engine {

class SceneObject;

// Told that a transform (or one above it) changed, once until the transform is told Seen():
// a module that keeps copies of poses visits only what moved instead of polling everything.
class TransformWatcher {
public:
    virtual void TransformChanged(SceneObject& sceneObj) = 0;

protected:
    ~TransformWatcher() = default;
};

// Placement of a scene object relative to its parent. World values are derived on demand and
// kept until this transform or one above it changes; the change count tells such changes.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return *owner_; }

    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }

    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) {
        localPosition_ = p;
        Touch();
    }
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q) {
        localRotation_ = q.normalized();
        Touch();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) {
        localRotation_ = Quaternion::Euler(e);
        Touch();
    }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) {
        localScale_ = s;
        Touch();
    }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    // Builds the rotation from the world up axis alone, so any earlier heading is replaced, not
    // tilted.
    void SetUp(const Vector3& u) { SetRotation(Quaternion::FromToRotation(Vector3::up(), u)); }
    Vector3 right() const { return rotation() * Vector3::right(); }

    Transform* parent() const;
    // Keeps the world placement when worldPositionStays; a null parent moves to the scene root.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    // Direct child by name, active or not.
    Transform* Find(std::string_view name) const;
    Transform& root();
    bool IsChildOf(const Transform& other) const;

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    // Applies rotation only: neither scale nor position affects a direction, so its length is
    // kept. TransformPoint applies all three.
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
    void Rotate(const Vector3& eulerDegrees); // about the local axes
    void LookAt(const Vector3& target, const Vector3& up = Vector3::up());
    void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }

    // Grows whenever the world pose may have changed: this transform's own values, a parent's,
    // or the parent itself.
    std::uint64_t changeCount() const { return changes_; }
    // Marks this transform and everything below it as changed.
    void Touch();
    // One watcher at most (null: none); it hears of the next change after Watch and Seen.
    void Watch(TransformWatcher* watcher) {
        watcher_ = watcher;
        reported_ = false;
    }
    void Seen() { reported_ = false; }
    // Tells the watcher of a change it follows besides the pose, changing nothing.
    void Report() {
        if (watcher_ && !reported_) {
            reported_ = true;
            watcher_->TransformChanged(*owner_);
        }
    }

private:
    SceneObject* owner_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    // Starts at one because scales multiply down the chain; a zero would collapse every
    // descendant's world scale.
    Vector3 localScale_ = Vector3::one();

    std::uint64_t changes_ = 0;
    TransformWatcher* watcher_ = nullptr;
    bool reported_ = false;
    static constexpr std::uint64_t kStale = ~std::uint64_t{0};
    mutable std::uint64_t positionAt_ = kStale, rotationAt_ = kStale, scaleAt_ = kStale;
    mutable Vector3 position_;
    mutable Quaternion rotation_;
    mutable Vector3 lossyScale_;
};

} // namespace engine
