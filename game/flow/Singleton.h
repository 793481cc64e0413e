#pragma once

#include "engine/core/Engine.h"

// Keeps the first instance of a manager for the whole run; later copies remove themselves.
template <class T> class Singleton : public engine::Behaviour {
public:
    // The stored instance; searches the scene and then makes one when none is stored.
    static T* Instance() {
        if (_instance) return _instance.get();
        _instance = engine::FindObjectOfType<T>();
        const engine::TypeInfo* type = engine::TypeRegistry::instance().Find(typeid(T));
        engine::GameObject* go = engine::CurrentWorld().CreateObject(type ? type->name : "Singleton");
        go->AddComponent<T>();
        return _instance.get();
    }

protected:
    void Awake() override {
        if (_instance) {
            engine::Destroy(&gameObject());
            return;
        }
        if (transform().parent()) transform().SetParent(nullptr);
        _instance = static_cast<T*>(this);
        engine::DontDestroyOnLoad(&gameObject());
    }

private:
    static inline engine::Ref<T> _instance;
};
