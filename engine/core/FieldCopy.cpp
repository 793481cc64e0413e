/*
 * Copies a component's fields by walking VisitFields twice: Capture appends each value to a list,
 * and Apply reads that list back during a second walk. Field names are ignored and entries are
 * matched by position, so both walks must visit the same kinds of field in the same order. Lists
 * and records become nested lists, which both visitors enter by swapping their current list and
 * restoring it afterwards. References go through the remap table as they are written, so copied
 * objects can point at each other.
 */
#include "engine/core/FieldCopy.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {

class Capture final : public FieldVisitor {
public:
    explicit Capture(FieldValue::List& out) : out_(&out) {}
    void Visit(std::string_view, bool& v) override { Push(v); }
    void Visit(std::string_view, int& v) override { Push(v); }
    void Visit(std::string_view, float& v) override { Push(v); }
    void Visit(std::string_view, std::string& v) override { Push(v); }
    void Visit(std::string_view, Vector2& v) override { Push(v); }
    void Visit(std::string_view, Vector3& v) override { Push(v); }
    void Visit(std::string_view, Quaternion& v) override { Push(v); }
    void Visit(std::string_view, Color& v) override { Push(v); }
    void Visit(std::string_view, Curve& v) override { Push(v); }
    // Kept as a plain pointer without ownership, so that Apply can look it up in remap.
    void Visit(std::string_view, RefBase& v) override { Push(FieldValue::RefValue{v.object()}); }
    void Visit(std::string_view, AssetRefBase& v) override { Push(v.base()); }
    void Visit(std::string_view, CallbackList& v) override { Push(v); }
    void VisitEnum(std::string_view, int& v, std::span<const std::string_view>) override { Push(v); }
    // Elements land in a temporary list because out_ is redirected while they are visited. An int
    // 3 followed by a list of 1 and 2 gives two entries, 3 and [1, 2], not three.
    void VisitList(std::string_view, ListAccess& list) override {
        FieldValue::List inner;
        FieldValue::List* outer = out_;
        out_ = &inner;
        for (std::size_t i = 0; i < list.size(); ++i)
            list.VisitElement(*this, i);
        out_ = outer;
        Push(std::move(inner));
    }
    void VisitRecord(std::string_view, RecordAccess& r) override {
        FieldValue::List inner;
        FieldValue::List* outer = out_;
        out_ = &inner;
        r.VisitFields(*this);
        out_ = outer;
        Push(std::move(inner));
    }

private:
    template <class T> void Push(T v) { out_->push_back(FieldValue{std::move(v)}); }
    FieldValue::List* out_;
};

class Apply final : public FieldVisitor {
public:
    Apply(const FieldValue::List& in, const std::unordered_map<const Object*, Object*>& remap)
        : in_(&in), remap_(remap) {}
    void Visit(std::string_view, bool& v) override { Take(v); }
    void Visit(std::string_view, int& v) override { Take(v); }
    void Visit(std::string_view, float& v) override { Take(v); }
    void Visit(std::string_view, std::string& v) override { Take(v); }
    void Visit(std::string_view, Vector2& v) override { Take(v); }
    void Visit(std::string_view, Vector3& v) override { Take(v); }
    void Visit(std::string_view, Quaternion& v) override { Take(v); }
    void Visit(std::string_view, Color& v) override { Take(v); }
    void Visit(std::string_view, Curve& v) override { Take(v); }
    void Visit(std::string_view, RefBase& v) override {
        if (auto* r = Next<FieldValue::RefValue>()) v.Assign(Map(r->target));
    }
    void Visit(std::string_view, AssetRefBase& v) override {
        if (auto* a = Next<std::shared_ptr<Asset>>()) v.Assign(*a);
    }
    void Visit(std::string_view, CallbackList& v) override {
        if (auto* c = Next<CallbackList>()) {
            v = *c;
            // The copied calls still point at the source's targets until each one is mapped.
            for (auto& call : v.calls)
                call.target.Assign(Map(call.target.get()));
        }
    }
    void VisitEnum(std::string_view, int& v, std::span<const std::string_view>) override { Take(v); }
    void VisitList(std::string_view, ListAccess& list) override {
        auto* inner = Next<FieldValue::List>();
        if (!inner) return;
        // Resized before the visit so that each captured element has a slot to be written into.
        list.resize(inner->size());
        Nested(*inner, [&] {
            for (std::size_t i = 0; i < list.size(); ++i)
                list.VisitElement(*this, i);
        });
    }
    void VisitRecord(std::string_view, RecordAccess& r) override {
        if (auto* inner = Next<FieldValue::List>()) Nested(*inner, [&] { r.VisitFields(*this); });
    }

private:
    // Gives null at the end of the list or when the entry holds another type, and the field then
    // keeps its value. A mismatch still uses up the entry: a float field that meets an int is left
    // alone, and the field after it reads the entry after that.
    template <class T> const T* Next() {
        if (pos_ >= in_->size()) return nullptr;
        return std::get_if<T>(&(*in_)[pos_++].v);
    }
    template <class T> void Take(T& out) {
        if (auto* v = Next<T>()) out = *v;
    }
    template <class F> void Nested(const FieldValue::List& inner, F&& f) {
        auto* saved = in_;
        auto savedPos = pos_;
        in_ = &inner;
        pos_ = 0;
        f();
        in_ = saved;
        pos_ = savedPos;
    }
    // An object absent from remap comes back unchanged, so references to things outside the copied
    // set keep their original target.
    Object* Map(Object* o) const {
        auto it = remap_.find(o);
        return it == remap_.end() ? o : it->second;
    }
    const FieldValue::List* in_;
    std::size_t pos_ = 0;
    const std::unordered_map<const Object*, Object*>& remap_;
};

} // namespace

FieldValue::List CaptureFields(Component& c) {
    FieldValue::List out;
    Capture cap(out);
    c.VisitFields(cap);
    return out;
}

void ApplyFields(Component& c, const FieldValue::List& values,
                 const std::unordered_map<const Object*, Object*>& remap) {
    Apply ap(values, remap);
    c.VisitFields(ap);
}

// The capture is complete before the first write, and the temporary list lives until ApplyFields
// returns.
void CopyFields(Component& src, Component& dst, const std::unordered_map<const Object*, Object*>& remap) {
    ApplyFields(dst, CaptureFields(src), remap);
}

} // namespace engine
