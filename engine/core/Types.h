#pragma once

#include <functional>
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

// What the engine knows of a component class: how to make one, its execution order, and the
// methods that bound callbacks and animation events may call by name.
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
