/*
 * Turns a component's fields into ordered JSON by having the component visit them with a writer.
 * Each visit converts one value and drops it into the container on top of a stack, so lists and
 * records nest by pushing a fresh container, visiting into it, and adding it to the one below.
 * References are stored as object paths built by walking up the parents.
 */
#include "engine/scene_io/FieldWriter.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Text.h"
#include "engine/core/Types.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace engine {

namespace {

using nlohmann::ordered_json;

// A float as the double nearest its shortest text (0.1, not 0.10000000149); JSON has no
// infinities or NaN, so those are written as text.
ordered_json Number(float f) {
    if (!std::isfinite(f)) return text::FromFloat(f);
    return std::strtod(text::FromFloat(f).c_str(), nullptr);
}

ordered_json Numbers(std::initializer_list<float> values) {
    ordered_json out = ordered_json::array();
    for (float v : values)
        out.push_back(Number(v));
    return out;
}

// Falls back to the type_info name, whose form is implementation-defined, when the type is not
// registered.
std::string TypeName(const Component& c) {
    const TypeInfo* info = TypeRegistry::instance().Find(std::type_index(typeid(c)));
    return info ? info->name : std::string(typeid(c).name());
}

// Null for an empty reference and also for an object that is neither a SceneObject nor a
// Component. A component is described by its owner's path plus its type name, so two of one type
// on an object get the same text.
ordered_json Reference(const Object* target) {
    if (!target) return nullptr;
    if (const auto* sceneObj = dynamic_cast<const SceneObject*>(target))
        return {{"path", FieldWriter::Path(*sceneObj)}};
    if (const auto* c = dynamic_cast<const Component*>(target))
        return {{"path", FieldWriter::Path(c->sceneObject())}, {"component", TypeName(*c)}};
    return nullptr;
}

ordered_json Arg(const MethodArg& arg) {
    return std::visit(
        [](auto&& v) -> ordered_json {
            using T = std::decay_t<decltype(v)>;
            // A call without an argument has no value to write; floats take the Number route so
            // that they get the same short form as fields.
            if constexpr (std::is_same_v<T, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, float>) {
                return Number(v);
            } else {
                return v;
            }
        },
        arg);
}

class Writer final : public FieldVisitor {
public:
    explicit Writer(ordered_json& into) { stack_.push_back(&into); }

    void Visit(std::string_view name, bool& v) override { Put(name, v); }
    void Visit(std::string_view name, int& v) override { Put(name, v); }
    void Visit(std::string_view name, float& v) override { Put(name, Number(v)); }
    void Visit(std::string_view name, std::string& v) override { Put(name, v); }
    void Visit(std::string_view name, Vector2& v) override { Put(name, Numbers({v.x, v.y})); }
    void Visit(std::string_view name, Vector3& v) override { Put(name, Numbers({v.x, v.y, v.z})); }
    void Visit(std::string_view name, Quaternion& v) override {
        // Stored as three Euler angles, not four components, which is also how ReadRotation takes
        // a list.
        const Vector3 e = v.eulerAngles();
        Put(name, Numbers({e.x, e.y, e.z}));
    }
    void Visit(std::string_view name, Color& v) override { Put(name, Numbers({v.r, v.g, v.b, v.a})); }
    void Visit(std::string_view name, Curve& v) override {
        ordered_json keys = ordered_json::array();
        for (const Keyframe& k : v.keys())
            keys.push_back(Numbers({k.time, k.value, k.inTangent, k.outTangent}));
        Put(name, std::move(keys));
    }
    void Visit(std::string_view name, RefBase& v) override { Put(name, Reference(v.object())); }
    void Visit(std::string_view name, AssetRefBase& v) override {
        auto asset = v.base();
        Put(name, asset ? ordered_json(asset->name) : ordered_json(nullptr));
    }
    void Visit(std::string_view name, CallbackList& v) override {
        ordered_json calls = ordered_json::array();
        for (const BoundCall& c : v.calls) {
            ordered_json call = {
                {"target", Reference(c.target.get())}, {"component", c.component}, {"method", c.method}};
            // Left out, not written as null, when the call takes none, since ReadCallbacks refuses
            // an arg for such a method.
            if (!std::holds_alternative<std::monostate>(c.arg)) call["arg"] = Arg(c.arg);
            calls.push_back(std::move(call));
        }
        Put(name, std::move(calls));
    }
    void VisitEnum(std::string_view name, int& value, std::span<const std::string_view> names) override {
        // A value outside the names, or an enumeration without names, keeps its number so that
        // nothing is lost.
        if (value >= 0 && static_cast<std::size_t>(value) < names.size())
            Put(name, std::string(names[static_cast<std::size_t>(value)]));
        else
            Put(name, value);
    }
    void VisitList(std::string_view name, ListAccess& list) override {
        ordered_json items = ordered_json::array();
        stack_.push_back(&items);
        for (std::size_t i = 0; i < list.size(); ++i)
            list.VisitElement(*this, i);
        // Popped before Put, or the list would be added to itself instead of to its parent.
        stack_.pop_back();
        Put(name, std::move(items));
    }
    void VisitRecord(std::string_view name, RecordAccess& record) override {
        ordered_json fields = ordered_json::object();
        stack_.push_back(&fields);
        record.VisitFields(*this);
        stack_.pop_back();
        Put(name, std::move(fields));
    }

private:
    // Inside a list the name is ignored and order alone counts; inside an object it is the key,
    // and a repeated name overwrites.
    void Put(std::string_view name, ordered_json value) {
        ordered_json& at = *stack_.back();
        if (at.is_array())
            at.push_back(std::move(value));
        else
            at[std::string(name)] = std::move(value);
    }

    // Containers being filled, innermost last. The pointers are not owned: the first is the
    // caller's, the others are locals of VisitList and VisitRecord still on the call stack.
    std::vector<ordered_json*> stack_;
};

} // namespace

ordered_json FieldWriter::Component(engine::Component& component) {
    ordered_json out = {{"type", TypeName(component)}, {"enabled", component.enabled()}};
    Writer writer(out);
    component.VisitFields(writer);
    // State goes to its own object through a second writer, so its names cannot clash with the
    // fields; the key appears when there is something in it.
    ordered_json state = ordered_json::object();
    Writer stateWriter(state);
    component.VisitState(stateWriter);
    if (!state.empty()) out["state"] = std::move(state);
    return out;
}

std::string FieldWriter::Path(const SceneObject& object) {
    std::string path = object.name();
    // For Door under Level the text grows from "Door" to "Level/Door"; CreateTree builds its
    // lookup keys in the same form.
    for (const SceneObject* p = object.parent(); p; p = p->parent())
        path = p->name() + "/" + path;
    return path;
}

} // namespace engine
