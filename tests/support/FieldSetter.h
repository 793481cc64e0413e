#pragma once

// Sets one scene field of a component by its name, the way a scene file does, for tests and
// benchmarks that build their objects in code.
#include "engine/core/Engine.h"

#include <string_view>
#include <variant>
#include <vector>

namespace support {

using namespace engine;

using FieldValue = std::variant<bool, int, float, Vector3, Object*, std::vector<Object*>>;
struct FieldSetter : PartialFieldVisitor {
    using PartialFieldVisitor::Visit;
    std::string_view field;
    FieldValue value;
    bool done = false;
    template <class T> void Put(std::string_view name, T& v) {
        if (name != field) return;
        if (const T* p = std::get_if<T>(&value)) {
            v = *p;
            done = true;
        }
    }
    void Visit(std::string_view name, bool& v) override { Put(name, v); }
    void Visit(std::string_view name, int& v) override { Put(name, v); }
    void Visit(std::string_view name, float& v) override { Put(name, v); }
    void Visit(std::string_view name, Vector3& v) override { Put(name, v); }
    void Visit(std::string_view name, RefBase& r) override {
        if (name != field) return;
        if (Object* const* p = std::get_if<Object*>(&value)) done = r.Assign(*p);
    }
    // A list of references is given as a vector of objects.
    void VisitList(std::string_view name, ListAccess& list) override {
        if (name != field) return;
        if (auto* objects = std::get_if<std::vector<Object*>>(&value)) {
            const std::vector<Object*> all = *objects;
            list.resize(all.size());
            for (std::size_t i = 0; i < all.size(); ++i) {
                value = all[i];
                std::string_view saved = field;
                field = "";
                list.VisitElement(*this, i);
                field = saved;
            }
        }
    }
};

// False when the component has no field of that name and kind.
inline bool TrySetField(Component& c, std::string_view field, FieldValue value) {
    FieldSetter setter;
    setter.field = field;
    setter.value = std::move(value);
    c.VisitFields(setter);
    return setter.done;
}

} // namespace support
