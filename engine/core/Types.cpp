/*
 * Keeps the registered component types and finds them by name or by C++ type. types_ owns the
 * entries, while the two maps hold plain pointers into them, so Insert must keep all three in
 * step. Invoke finds the class that declares a method through FindMethodOwner, then calls the
 * stored function.
 */
#include "engine/core/Types.h"
#include "engine/core/Component.h"

namespace engine {

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry r;
    return r;
}

TypeInfo& TypeRegistry::Insert(std::unique_ptr<TypeInfo> info) {
    // Registering a type again replaces the old entry's contents: registration is idempotent.
    if (auto it = byName_.find(info->name); it != byName_.end()) {
        // The new registration may carry another C++ type, so the old key goes first. The entry is
        // overwritten in place, which keeps pointers to it valid.
        byType_.erase(it->second->type);
        *it->second = std::move(*info);
        byType_[it->second->type] = it->second;
        return *it->second;
    }
    TypeInfo* raw = info.get();
    types_.push_back(std::move(info));
    byName_[raw->name] = raw;
    byType_[raw->type] = raw;
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

int TypeRegistry::ExecutionOrder(std::type_index type) const {
    const TypeInfo* t = Find(type);
    return t ? t->executionOrder : 0;
}

const TypeInfo* TypeRegistry::FindMethodOwner(const Component& c, std::string_view method) const {
    // The exact class wins; otherwise the first registered type that has the method and matches
    // the instance is used.
    if (const TypeInfo* exact = Find(typeid(c)); exact && exact->methods.count(method)) return exact;
    for (auto& t : types_)
        if (t->methods.count(method) && t->isInstance(c)) return t.get();
    return nullptr;
}

bool TypeRegistry::Invoke(Component& c, std::string_view method, const MethodArg& arg) const {
    const TypeInfo* t = FindMethodOwner(c, method);
    if (!t) return false;
    t->methods.find(method)->second(c, arg);
    return true;
}

} // namespace engine
