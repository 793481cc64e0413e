#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

namespace engine {

class Component;
class SceneObject;

// The argument a bound callback or an animation event passes, if any.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;

// A reference field the class cannot work without, as the level checker reads it. `field` is a
// field name, or a path into lists and records ("tutorialLevels[].Level"). `when`, if not empty,
// makes it required only while a condition holds: a bool field ("useRigidbody"), a list field
// being non-empty, or "scene:Type", the scene holding a component of that type; "!" negates.
struct RequiredField {
    std::string field;
    std::string when;
};

// An animator the class drives, and the names it drives it by. `from` is the reference field
// holding it, or "self" (the object's own animator) or "children" (every animator in the
// object's subtree). States are "Name" (any layer) or "Name@N" (layer N); parameters are
// "Name:float", "Name:int", "Name:bool" or "Name:trigger".
struct AnimatorUse {
    std::string from;
    std::vector<std::string> states;
    std::vector<std::string> parameters;
};

// What the engine knows of a component class: how to make one, its execution order, the
// methods that bound callbacks and animation events may call by name, and what the level
// checker holds it to.
struct TypeInfo {
    using Invoker = std::function<void(Component&, const MethodArg&)>;

    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<bool(const Component&)> isInstance;
    // Lower runs earlier when a scene's behaviours are woken up.
    int executionOrder = 0;
    std::map<std::string, Invoker, std::less<>> methods;
    // Kind of argument each method takes, for checking bound callbacks at load.
    std::map<std::string, std::size_t, std::less<>> methodArgKinds;
    std::vector<RequiredField> required;
    std::vector<AnimatorUse> animators;
    // What the class looks up in its scene rather than holding a reference: a component of each
    // of these types, an active object of each of these names.
    std::vector<std::string> sceneComponents;
    std::vector<std::string> sceneObjects;
};

template <class T> class TypeBuilder;

class TypeRegistry {
public:
    static TypeRegistry& instance();

    template <class T> TypeBuilder<T> Add(std::string name);

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    int ExecutionOrder(std::type_index type) const;
    // Finds the method on the component's class or a registered base; false when none.
    bool Invoke(Component& c, std::string_view method, const MethodArg& arg = {}) const;
    // The registered types c is an instance of, most derived first is not guaranteed.
    const TypeInfo* FindMethodOwner(const Component& c, std::string_view method) const;
    const std::vector<std::unique_ptr<TypeInfo>>& all() const { return types_; }

    TypeInfo& Insert(std::unique_ptr<TypeInfo> info);

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, TypeInfo*, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    TypeBuilder& Order(int order) {
        info_.executionOrder = order;
        return *this;
    }
    // References that must be set in the scene.
    TypeBuilder& Requires(std::initializer_list<const char*> fields) {
        for (const char* f : fields)
            info_.required.push_back({f, ""});
        return *this;
    }
    TypeBuilder& RequiresWhen(const char* condition, std::initializer_list<const char*> fields) {
        for (const char* f : fields)
            info_.required.push_back({f, condition});
        return *this;
    }
    TypeBuilder& FindsInScene(std::initializer_list<const char*> componentTypes) {
        info_.sceneComponents.insert(info_.sceneComponents.end(), componentTypes.begin(),
                                     componentTypes.end());
        return *this;
    }
    TypeBuilder& FindsObjectNamed(const char* name) {
        info_.sceneObjects.emplace_back(name);
        return *this;
    }
    TypeBuilder& Drives(AnimatorUse use) {
        info_.animators.push_back(std::move(use));
        return *this;
    }
    template <class C>
    requires std::is_base_of_v<C, T> TypeBuilder& Method(const std::string& name, void (C::*m)()) {
        info_.methods[name] = [m](Component& c, const MethodArg&) { (static_cast<T&>(c).*m)(); };
        info_.methodArgKinds[name] = 0;
        return *this;
    }
    template <class C, class A>
    requires std::is_base_of_v<C, T> TypeBuilder& Method(const std::string& name, void (C::*m)(A)) {
        using Arg = std::decay_t<A>;
        info_.methods[name] = [m](Component& c, const MethodArg& arg) {
            if (const Arg* v = std::get_if<Arg>(&arg)) {
                (static_cast<T&>(c).*m)(*v);
            } else {
                (static_cast<T&>(c).*m)(Arg{});
            }
        };
        info_.methodArgKinds[name] = MethodArg(Arg{}).index();
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T> TypeBuilder<T> TypeRegistry::Add(std::string name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = typeid(T);
    info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    info->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    return TypeBuilder<T>(Insert(std::move(info)));
}

} // namespace engine
