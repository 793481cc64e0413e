#pragma once

#include "engine/core/Engine.h"

// Keeps the first instance of a manager for the whole run; later copies remove themselves.
template <class T> class Singleton : public engine::Behaviour {
public:
    // The stored instance; searches the scene and then makes one when none is stored.
    static T* Instance() {
        if (_instance) return _instance.get();
        _instance = engine::FindFirst<T>();
        const engine::TypeInfo* type = engine::TypeRegistry::instance().Find(typeid(T));
        engine::SceneObject* sceneObj = engine::CurrentWorld().CreateObject(type ? type->name : "Singleton");
        sceneObj->AddComponent<T>();
        return _instance.get();
    }

protected:
    void OnCreate() override {
        if (_instance) {
            engine::Destroy(&sceneObject());
            return;
        }
        if (transform().parent()) transform().SetParent(nullptr);
        _instance = static_cast<T*>(this);
        engine::SurviveSceneLoads(&sceneObject());
    }

private:
    static inline engine::Ref<T> _instance;
};
