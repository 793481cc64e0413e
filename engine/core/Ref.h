#pragma once

#include "engine/core/Object.h"

#include <typeindex>

namespace engine {

class SceneObject;

// Type-erased part of a weak handle, for the scene loader and template copies.
class RefBase {
public:
    virtual ~RefBase() = default;
    Object* object() const { return life_.expired() ? nullptr : obj_; }
    explicit operator bool() const { return object() != nullptr; }
    // The handle's target type: SceneObject or a component class.
    virtual std::type_index targetType() const = 0;
    // Points the handle at obj; false (and the handle unchanged) when obj has the wrong type.
    virtual bool Assign(Object* obj) = 0;
    void Reset() {
        obj_ = nullptr;
        life_.reset();
    }

protected:
    void SetRaw(Object* obj) {
        obj_ = obj;
        life_ = obj ? std::weak_ptr<detail::Life>(obj->life()) : std::weak_ptr<detail::Life>();
    }
    Object* obj_ = nullptr;
    std::weak_ptr<detail::Life> life_;
};

// A weak handle to a scene object or component: reads as none once the target is destroyed.
template <class T> class Ref final : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Set(p); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) { Set(o.get()); }
    Ref(const Ref& o) : RefBase() { Set(o.get()); }
    // Reads the source before it writes, so self-assignment is a no-op.
    Ref& operator=(const Ref& o) { // NOLINT(bugprone-unhandled-self-assignment)
        Set(o.get());
        return *this;
    }
    Ref& operator=(T* p) {
        Set(p);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }

    T* get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    std::type_index targetType() const override { return typeid(T); }
    bool Assign(Object* obj) override {
        if (!obj) {
            Set(nullptr);
            return true;
        }
        auto* t = dynamic_cast<T*>(obj);
        if (!t) return false;
        Set(t);
        return true;
    }

private:
    void Set(T* p) {
        ptr_ = p;
        SetRaw(p);
    }
    T* ptr_ = nullptr;
};

} // namespace engine
