#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Color.h"
#include "engine/core/Curve.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// Declared only, since the visitor needs just a reference; code that visits such a field must
// include the full class.
class CallbackList;
class FieldVisitor;

// Names of an enumeration's values, for scene files: specialise with a `names` array in value order.
template <class E> struct EnumNames;

// True once EnumNames is specialised for T. The primary template has no definition, so other
// enumerations simply fail the test.
template <class T>
concept HasEnumNames = requires {
    EnumNames<T>::names;
};

// Matches on the method alone, with no base class needed, so Field must test for lists and
// references before it.
template <class T>
concept Record = requires(T& t, FieldVisitor& v) {
    t.VisitFields(v);
};

// A list field seen through a type-erased window.
class ListAccess {
public:
    virtual ~ListAccess() = default;
    virtual std::size_t size() const = 0;
    virtual void resize(std::size_t n) = 0;
    virtual void VisitElement(FieldVisitor& v, std::size_t i) = 0;
    // The most entries a file may give (each one is made or drawn).
    virtual std::size_t maxSize() const { return static_cast<std::size_t>(-1); }
};

// A nested plain record (struct with VisitFields).
class RecordAccess {
public:
    virtual ~RecordAccess() = default;
    virtual void VisitFields(FieldVisitor& v) = 0;
};

// Walks the fields a class exposes to scene files. Components list their fields once, in
// VisitFields, and the loader, the template copier and the tools all read them through this.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Visit(std::string_view name, bool& v) = 0;
    virtual void Visit(std::string_view name, int& v) = 0;
    virtual void Visit(std::string_view name, float& v) = 0;
    virtual void Visit(std::string_view name, std::string& v) = 0;
    virtual void Visit(std::string_view name, Vector2& v) = 0;
    virtual void Visit(std::string_view name, Vector3& v) = 0;
    virtual void Visit(std::string_view name, Quaternion& v) = 0;
    virtual void Visit(std::string_view name, Color& v) = 0;
    virtual void Visit(std::string_view name, Curve& v) = 0;
    virtual void Visit(std::string_view name, RefBase& v) = 0;
    virtual void Visit(std::string_view name, AssetRefBase& v) = 0;
    virtual void Visit(std::string_view name, CallbackList& v) = 0;
    // The value travels as an int, and names is empty when the enumeration has no EnumNames.
    virtual void VisitEnum(std::string_view name, int& value, std::span<const std::string_view> names) = 0;
    virtual void VisitList(std::string_view name, ListAccess& list) = 0;
    virtual void VisitRecord(std::string_view name, RecordAccess& record) = 0;

    // A whole number the code makes, loops over or indexes with: from min to max. Readers of
    // files check the range (`what` names it in the error); a visitor that only copies values
    // sees a plain int.
    virtual void VisitRange(std::string_view name, int& v, int min, int max, std::string_view what) {
        (void)min, (void)max, (void)what;
        Visit(name, v);
    }

    // The one entry point components use: Field("Speed", Speed).
    template <class T> void Field(std::string_view name, T& value);
    // A count of things to make (a pool's size): 0 to max.
    void Count(std::string_view name, int& value, int max) { VisitRange(name, value, 0, max, "a count"); }
    // A size or an index: min to max.
    void Range(std::string_view name, int& value, int min, int max) {
        VisitRange(name, value, min, max, "a whole number");
    }
    // A list a file may give at most max entries of.
    template <class T> void List(std::string_view name, std::vector<T>& value, std::size_t max);
};

// A visitor that reads only some kinds of field: every kind it does not override goes to
// Skipped, which does nothing unless the visitor wants to refuse it. Lists and records are not
// entered. Visitors that must handle every kind (the reader, the writer, the copier) derive from
// FieldVisitor itself, so that a new kind of field cannot pass them by unseen.
class PartialFieldVisitor : public FieldVisitor {
public:
    void Visit(std::string_view name, bool&) override { Skipped(name); }
    void Visit(std::string_view name, int&) override { Skipped(name); }
    void Visit(std::string_view name, float&) override { Skipped(name); }
    void Visit(std::string_view name, std::string&) override { Skipped(name); }
    void Visit(std::string_view name, Vector2&) override { Skipped(name); }
    void Visit(std::string_view name, Vector3&) override { Skipped(name); }
    void Visit(std::string_view name, Quaternion&) override { Skipped(name); }
    void Visit(std::string_view name, Color&) override { Skipped(name); }
    void Visit(std::string_view name, Curve&) override { Skipped(name); }
    void Visit(std::string_view name, RefBase&) override { Skipped(name); }
    void Visit(std::string_view name, AssetRefBase&) override { Skipped(name); }
    void Visit(std::string_view name, CallbackList&) override { Skipped(name); }
    void VisitEnum(std::string_view name, int&, std::span<const std::string_view>) override { Skipped(name); }
    void VisitList(std::string_view name, ListAccess&) override { Skipped(name); }
    void VisitRecord(std::string_view name, RecordAccess&) override { Skipped(name); }

protected:
    virtual void Skipped(std::string_view) {}
};

namespace detail {

template <class T> class ListAdapter final : public ListAccess {
public:
    explicit ListAdapter(std::vector<T>& v, std::size_t max = static_cast<std::size_t>(-1))
        : v_(v), max_(max) {}
    std::size_t size() const override { return v_.size(); }
    void resize(std::size_t n) override { v_.resize(n); }
    void VisitElement(FieldVisitor& v, std::size_t i) override { v.Field("", v_[i]); }
    std::size_t maxSize() const override { return max_; }

private:
    std::vector<T>& v_;
    std::size_t max_;
};

template <class T> class RecordAdapter final : public RecordAccess {
public:
    explicit RecordAdapter(T& r) : r_(r) {}
    void VisitFields(FieldVisitor& v) override { r_.VisitFields(v); }

private:
    T& r_;
};

template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};

} // namespace detail

template <class T> void FieldVisitor::List(std::string_view name, std::vector<T>& value, std::size_t max) {
    detail::ListAdapter<T> a(value, max);
    VisitList(name, a);
}

// Defined after the adapters because it creates them, while they in turn call Field. The order of
// the branches decides the category, and a type that fits none must have its own Visit overload to
// compile.
template <class T> void FieldVisitor::Field(std::string_view name, T& value) {
    if constexpr (std::is_enum_v<T>) {
        int i = static_cast<int>(value);
        if constexpr (HasEnumNames<T>) {
            VisitEnum(name, i, std::span<const std::string_view>(EnumNames<T>::names));
        } else {
            VisitEnum(name, i, {});
        }
        // Written back whatever the visitor did, so one that leaves the int alone leaves the field
        // unchanged.
        value = static_cast<T>(i);
    } else if constexpr (detail::IsVector<T>::value) {
        detail::ListAdapter<typename T::value_type> a(value);
        VisitList(name, a);
    } else if constexpr (std::is_base_of_v<RefBase, T> || std::is_base_of_v<AssetRefBase, T>) {
        // The cast to the base selects the right overload and lets one Visit serve every Ref<T>.
        Visit(name,
              static_cast<std::conditional_t<std::is_base_of_v<RefBase, T>, RefBase&, AssetRefBase&>>(value));
    } else if constexpr (Record<T>) {
        detail::RecordAdapter<T> a(value);
        VisitRecord(name, a);
    } else {
        Visit(name, value);
    }
}

} // namespace engine
