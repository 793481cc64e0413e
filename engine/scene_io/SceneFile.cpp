/*
 * Builds a scene's objects from JSON text in two passes: first whole object trees with their
 * components, then the components' fields, so that a field may refer to an object described later
 * in the file. Each file parsed gets a Scope with its document, ids, paths and pending fields; one
 * Loader holds the scopes, templates and assets of a load. A visitor pulls field values by name
 * and reports keys nobody asked for. Fields may name template files, which run through the same
 * two passes. A problem throws LoadError, which LoadSceneText turns into a message and false.
 */
#include "engine/scene_io/SceneFile.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Types.h"
#include "engine/core/World.h"
#include "engine/scene_io/AssetLoaders.h"
#include "engine/scene_io/SceneTemplates.h"
#include "engine/storage/JsonInput.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

namespace engine {

namespace {

using json = nlohmann::json;

// The root has depth 0 and the test is depth > 64, so 65 levels pass. CreateTree recurses once per
// level, so this also bounds its use of the call stack.
constexpr int kMaxDepth = 64;         // object nesting in one tree
// Compared with a count that only grows during a load, so it caps the template files read in
// total, nested or not: 16 load, the 17th is refused. Templates written inside the scene file do
// not count.
constexpr int kMaxTemplateFiles = 16; // template files loading one another

// Thrown by Fail and Parse and caught in LoadSceneText. It is not a std::exception, so it needs
// its own catch there.
struct LoadError {
    std::string message;
};

// An empty file still gives true with empty text: streaming zero characters sets the fail bit of
// s, not of in.
bool ReadText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    out = s.str();
    return !in.bad();
}

std::string Got(const json& j) {
    return "got " + JsonInput::Brief(j);
}

// Names of templates and assets become file names: no folders, nothing hidden.
bool SafeName(const std::string& n) {
    // The first-dot test shuts out ".." and hidden files, while "door.v2" passes. The limit is 128
    // bytes, not characters.
    if (n.empty() || n.size() > 128 || n[0] == '.') return false;
    // Unsigned, because a signed char would make the bytes of non-ASCII text negative and so
    // smaller than 0x20.
    for (unsigned char c : n)
        if (c < 0x20 || c == '/' || c == '\\' || c == 0x7f) return false;
    return true;
}

// One file being read: its ids and object paths, and the component fields still to set.
// json's destructor moves nested values into a vector as it frees them; clang-tidy takes
// that allocation for a throw out of the implicit destructor.
struct Scope { // NOLINT(bugprone-exception-escape)
    std::string file;
    json doc;
    // Keyed by text; a numeric id is stored as its digits, so 7 and "7" are the same id.
    std::map<std::string, SceneObject*, std::less<>> ids;
    // Templates written in the scene file share this map with the scene's objects, so a template
    // Door and an object Door make that path ambiguous.
    std::map<std::string, SceneObject*, std::less<>> paths; // null: more than one object has the path
    // A component already created whose fields wait until every tree of the file exists. desc
    // points into the scope's doc, so doc must not change while entries are left; object and type
    // go into the error messages.
    struct Pending {
        Component* component;
        const json* desc;
        std::string object;
        std::string type;
    };
    std::vector<Pending> pending;
};

// Does one load and is then thrown away. Templates and assets met during the load are kept here,
// so two references to one name get the same instance.
class Loader {
public:
    Loader(World& world, std::string root) : world_(world), root_(std::move(root)) {}

    void LoadScene(Scene& scene, std::string_view text, const std::string& file);
    std::vector<std::unique_ptr<SceneObject>> TakeTemplates() { return std::move(templates_); }

    // Never returns, which lets callers use a value right after the test that guards it and lets
    // readers end without a return. An empty object or key drops that part of the message.
    [[noreturn]] static void Fail(const Scope& s, const std::string& object, const std::string& key,
                                  const std::string& what) {
        // Names and texts come from the file: keep the message short whatever they hold.
        auto bounded = [](const std::string& t, std::size_t most) {
            return t.size() <= most ? t : t.substr(0, most) + "...";
        };
        std::string m = s.file + ": ";
        if (!object.empty()) m += "object '" + bounded(object, 200) + "', ";
        if (!key.empty()) m += "key '" + bounded(key, 200) + "': ";
        throw LoadError{m + bounded(what, 300)};
    }

    // component may be null, in which case a "component" member in the reference is an error;
    // otherwise it receives the type name, or is left alone when the reference has none.
    SceneObject* ResolveObject(Scope& s, const json& j, const std::string& object, const std::string& key,
                               std::string* component);
    void ReadRef(Scope& s, const json& j, RefBase& ref, const std::string& object, const std::string& key);
    void ReadAsset(Scope& s, const json& j, AssetRefBase& ref, const std::string& object,
                   const std::string& key);
    void ReadCallbacks(Scope& s, const json& j, CallbackList& list, const std::string& object,
                       const std::string& key);

private:
    Scope& Parse(std::string_view text, const std::string& file);
    SceneObject* CreateTree(Scope& s, const json& desc, SceneObject* parent, const std::string& parentPath,
                            int depth);
    void ReadTransform(Scope& s, const json& j, Transform& t, const std::string& object);
    void ApplyFields(Scope& s);
    SceneObject* Template(Scope& s, const std::string& name, const std::string& object,
                          const std::string& key);

    World& world_;
    std::string root_;
    // Held by pointer so that a Scope keeps its address while further files are parsed; Scope
    // references on the call stack and the desc pointers depend on it.
    std::vector<std::unique_ptr<Scope>> scopes_;
    // Owns the template roots until the load succeeds; on failure they die with the loader.
    std::vector<std::unique_ptr<SceneObject>> templates_;
    std::map<std::string, SceneObject*, std::less<>> templateByName_;
    std::set<std::string, std::less<>> missingTemplates_;
    // Keyed by type as well as name, so assets of two types may share a name.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> assets_;
    int templateFiles_ = 0;
    // Tells CreateTree that a tree without a parent is a template root and not a scene object.
    bool creatingTemplate_ = false;
};

// ------------------------------------------------------------------ value readers

float ReadNumber(const Scope& s, const json& j, const std::string& object, const std::string& key) {
    if (!j.is_number()) Loader::Fail(s, object, key, "expected a number, " + Got(j));
    const double d = j.get<double>();
    // Checked as a double, since converting a value beyond float's range is undefined: 1e39 is
    // refused here, 3e38 passes.
    if (std::fabs(d) > std::numeric_limits<float>::max()) Loader::Fail(s, object, key, "number out of range");
    return static_cast<float>(d);
}

int ReadInt(const Scope& s, const json& j, const std::string& object, const std::string& key) {
    // The unsigned test comes first because a huge value would wrap when read as int64:
    // 18446744073709551615 would come out as -1 and pass. 3.0 is stored as a float by the JSON
    // library and is refused.
    bool ok = j.is_number_integer() && !(j.is_number_unsigned() && j.get<std::uint64_t>() > INT32_MAX) &&
              j.get<std::int64_t>() >= INT32_MIN && j.get<std::int64_t>() <= INT32_MAX;
    if (!ok) Loader::Fail(s, object, key, "expected a whole number, " + Got(j));
    return j.get<int>();
}

// {"name": number, ...} into the named floats; members it does not name are errors.
void ReadMembers(const Scope& s, const json& j, const std::string& object, const std::string& key,
                 std::initializer_list<std::pair<const char*, float*>> members, const char* what) {
    // Walks the members present, not the expected ones, so an absent name leaves its float at the
    // value the caller gave it.
    for (auto it = j.begin(); it != j.end(); ++it) {
        auto m = std::find_if(members.begin(), members.end(), [&](auto& p) { return it.key() == p.first; });
        if (m == members.end())
            Loader::Fail(s, object, key + "." + it.key(), std::string("not a member of ") + what);
        *m->second = ReadNumber(s, it.value(), object, key + "." + it.key());
    }
}

// [x, y, z] or {"x": .., "y": .., "z": ..}; missing object members are 0.
template <std::size_t N>
std::array<float, N> ReadVector(const Scope& s, const json& j, const std::string& object,
                                const std::string& key) {
    // Zeroed, which is what gives absent members of the object form their 0. A list has no such
    // slack: a length other than N falls through to the error at the end.
    std::array<float, N> out{};
    if (j.is_array() && j.size() == N) {
        for (std::size_t i = 0; i < N; ++i)
            out[i] = ReadNumber(s, j[i], object, key + "[" + std::to_string(i) + "]");
        return out;
    }
    if (j.is_object()) {
        if constexpr (N == 2) ReadMembers(s, j, object, key, {{"x", &out[0]}, {"y", &out[1]}}, "a vector");
        if constexpr (N == 3)
            ReadMembers(s, j, object, key, {{"x", &out[0]}, {"y", &out[1]}, {"z", &out[2]}}, "a vector");
        if constexpr (N == 4)
            ReadMembers(s, j, object, key, {{"x", &out[0]}, {"y", &out[1]}, {"z", &out[2]}, {"w", &out[3]}},
                        "a quaternion");
        return out;
    }
    Loader::Fail(s, object, key, "expected a list of " + std::to_string(N) + " numbers, " + Got(j));
}

Quaternion ReadRotation(const Scope& s, const json& j, const std::string& object, const std::string& key) {
    if (j.is_array()) { // Euler angles in degrees
        auto e = ReadVector<3>(s, j, object, key);
        return Quaternion::Euler(e[0], e[1], e[2]);
    }
    // w decides that this is a quaternion; without it an object is refused, while x, y or z may be
    // left out and count as 0.
    if (j.is_object() && j.contains("w")) {
        auto q = ReadVector<4>(s, j, object, key);
        Quaternion r(q[0], q[1], q[2], q[3]);
        // Absolute values are summed so that 1 and -1 do not cancel out, and the threshold keeps
        // normalized() away from a near-zero length. Each component is finite, but their plain sum
        // may overflow, which the second test refuses.
        if (!(std::fabs(q[0]) + std::fabs(q[1]) + std::fabs(q[2]) + std::fabs(q[3]) > 1e-6f) ||
            !std::isfinite(q[0] + q[1] + q[2] + q[3]))
            Loader::Fail(s, object, key, "a rotation needs a non-zero quaternion");
        return r.normalized();
    }
    Loader::Fail(s, object, key, "expected Euler angles [x, y, z] or a quaternion {x, y, z, w}, " + Got(j));
}

Color ReadColor(const Scope& s, const json& j, const std::string& object, const std::string& key) {
    if (j.is_string()) {
        const std::string& t = j.get_ref<const std::string&>();
        // Alpha starts at 255, so "#ff8000" is opaque: the pairs ff, 80 and 00 give 255, 128 and
        // 0, and so a red of 1, a green of about 0.502 and a blue of 0.
        unsigned v[4] = {0, 0, 0, 255};
        bool ok = (t.size() == 7 || t.size() == 9) && t[0] == '#';
        // Digits are checked before std::stoul, which would throw on some text and accept signs or
        // spaces in other.
        for (std::size_t i = 1; ok && i < t.size(); ++i)
            ok = std::isxdigit(static_cast<unsigned char>(t[i])) != 0;
        if (!ok) Loader::Fail(s, object, key, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", " + Got(j));
        for (std::size_t i = 0; i * 2 + 1 < t.size(); ++i)
            v[i] = std::stoul(t.substr(1 + i * 2, 2), nullptr, 16);
        return {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i < j.size(); ++i)
            c[i] = ReadNumber(s, j[i], object, key + "[" + std::to_string(i) + "]");
        return {c[0], c[1], c[2], c[3]};
    }
    if (j.is_object()) {
        // Members left out keep what a default Color holds; in the list form a missing alpha is 1.
        Color c;
        ReadMembers(s, j, object, key, {{"r", &c.r}, {"g", &c.g}, {"b", &c.b}, {"a", &c.a}}, "a colour");
        return c;
    }
    Loader::Fail(s, object, key, "expected a colour: [r, g, b(, a)], {r, g, b, a} or \"#rrggbb\", " + Got(j));
}

Curve ReadCurve(const Scope& s, const json& j, const std::string& object, const std::string& key) {
    if (!j.is_array()) Loader::Fail(s, object, key, "expected a list of keyframes, " + Got(j));
    std::vector<Keyframe> keys;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const json& k = j[i];
        const std::string kk = key + "[" + std::to_string(i) + "]";
        Keyframe f;
        // Length 2 sets time and value and leaves the tangents at Keyframe's defaults; 4 sets the
        // tangents too, and 3 is refused.
        if (k.is_array() && (k.size() == 2 || k.size() == 4)) {
            float* dst[] = {&f.time, &f.value, &f.inTangent, &f.outTangent};
            for (std::size_t n = 0; n < k.size(); ++n)
                *dst[n] = ReadNumber(s, k[n], object, kk);
        } else if (k.is_object() && k.contains("time") && k.contains("value")) {
            ReadMembers(s, k, object, kk,
                        {{"time", &f.time},
                         {"value", &f.value},
                         {"inTangent", &f.inTangent},
                         {"outTangent", &f.outTangent}},
                        "a keyframe");
        } else {
            Loader::Fail(s, object, kk,
                         "expected a keyframe [time, value] or {time, value, inTangent, outTangent}");
        }
        keys.push_back(f);
    }
    return Curve(std::move(keys));
}

// ------------------------------------------------------------------ fields

// Sets a component's (or record's) fields from a JSON object; every key must be a field.
class FieldReader final : public FieldVisitor {
public:
    // reserved holds keys the caller has dealt with itself; they count as seen, so Finish accepts
    // them. obj is kept by address and must outlive the reader.
    FieldReader(Loader& loader, Scope& scope, std::string object, std::string prefix, const json& obj,
                std::set<std::string> reserved = {})
        : loader_(loader), scope_(scope), object_(std::move(object)), prefix_(std::move(prefix)), obj_(&obj),
          seen_(std::move(reserved)) {}

    // Any key left over names no field.
    void Finish(const std::string& owner) {
        // Must come after VisitFields, because seen_ is filled by the visits. A misspelt key thus
        // fails the load instead of leaving a default in silence.
        for (auto it = obj_->begin(); it != obj_->end(); ++it)
            if (!seen_.count(it.key()))
                Loader::Fail(scope_, object_, prefix_ + it.key(), owner + " has no such field");
    }

    void Visit(std::string_view name, bool& v) override {
        // A null j means the file does not mention the field; v then keeps the value it had. The
        // other visits follow the same rule.
        if (auto [j, key] = Take(name); j) {
            if (!j->is_boolean()) Loader::Fail(scope_, object_, key, "expected true or false, " + Got(*j));
            v = j->get<bool>();
        }
    }
    void Visit(std::string_view name, int& v) override {
        if (auto [j, key] = Take(name); j) v = ReadInt(scope_, *j, object_, key);
    }
    void Visit(std::string_view name, float& v) override {
        if (auto [j, key] = Take(name); j) v = ReadNumber(scope_, *j, object_, key);
    }
    void VisitRange(std::string_view name, int& v, int min, int max, std::string_view what) override {
        auto [j, key] = Take(name);
        if (!j) return;
        const std::string range =
            std::string(what) + " from " + std::to_string(min) + " to " + std::to_string(max);
        if (!j->is_number_integer()) Loader::Fail(scope_, object_, key, "expected " + range + ", " + Got(*j));
        // Compared in the type the number is stored in. The min <= 0 shortcut is needed because a
        // negative min cast to unsigned would become huge and reject valid values. With a range of
        // 1 to 8, 0 and 9 both fail.
        const bool inRange =
            j->is_number_unsigned()
                ? j->get<std::uint64_t>() <= static_cast<std::uint64_t>(max) &&
                      (min <= 0 || j->get<std::uint64_t>() >= static_cast<std::uint64_t>(min))
                : j->get<std::int64_t>() >= min && j->get<std::int64_t>() <= max;
        if (!inRange) Loader::Fail(scope_, object_, key, "expected " + range + ", " + Got(*j));
        v = j->get<int>();
    }
    void Visit(std::string_view name, std::string& v) override {
        if (auto [j, key] = Take(name); j) {
            if (!j->is_string()) Loader::Fail(scope_, object_, key, "expected a text, " + Got(*j));
            v = j->get<std::string>();
        }
    }
    void Visit(std::string_view name, Vector2& v) override {
        if (auto [j, key] = Take(name); j) {
            auto a = ReadVector<2>(scope_, *j, object_, key);
            v = Vector2(a[0], a[1]);
        }
    }
    void Visit(std::string_view name, Vector3& v) override {
        if (auto [j, key] = Take(name); j) {
            auto a = ReadVector<3>(scope_, *j, object_, key);
            v = Vector3(a[0], a[1], a[2]);
        }
    }
    void Visit(std::string_view name, Quaternion& v) override {
        if (auto [j, key] = Take(name); j) v = ReadRotation(scope_, *j, object_, key);
    }
    void Visit(std::string_view name, Color& v) override {
        if (auto [j, key] = Take(name); j) v = ReadColor(scope_, *j, object_, key);
    }
    void Visit(std::string_view name, Curve& v) override {
        if (auto [j, key] = Take(name); j) v = ReadCurve(scope_, *j, object_, key);
    }
    void Visit(std::string_view name, RefBase& v) override {
        if (auto [j, key] = Take(name); j) loader_.ReadRef(scope_, *j, v, object_, key);
    }
    void Visit(std::string_view name, AssetRefBase& v) override {
        if (auto [j, key] = Take(name); j) loader_.ReadAsset(scope_, *j, v, object_, key);
    }
    void Visit(std::string_view name, CallbackList& v) override {
        if (auto [j, key] = Take(name); j) loader_.ReadCallbacks(scope_, *j, v, object_, key);
    }
    void VisitEnum(std::string_view name, int& v, std::span<const std::string_view> names) override {
        auto [j, key] = Take(name);
        if (!j) return;
        if (j->is_string() && !names.empty()) {
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (names[i] == j->get_ref<const std::string&>()) {
                    v = static_cast<int>(i);
                    return;
                }
            }
        } else if (j->is_number_integer()) {
            int n = ReadInt(scope_, *j, object_, key);
            // Without names any int passes; with three names, 0 to 2 pass and 3 falls through to
            // the error.
            if (names.empty() || (n >= 0 && static_cast<std::size_t>(n) < names.size())) {
                v = n;
                return;
            }
        }
        std::string allowed;
        for (auto n : names)
            allowed += (allowed.empty() ? "" : ", ") + std::string(n);
        Loader::Fail(scope_, object_, key,
                     names.empty() ? "expected a whole number, " + Got(*j)
                                   : "expected one of " + allowed + " (or its number), " + Got(*j));
    }
    void VisitList(std::string_view name, ListAccess& list) override {
        auto [j, key] = Take(name);
        if (!j) return;
        if (!j->is_array()) Loader::Fail(scope_, object_, key, "expected a list, " + Got(*j));
        // Tested before resize, so a file cannot make the list grow past its limit.
        if (j->size() > list.maxSize())
            Loader::Fail(scope_, object_, key,
                         "expected a list of at most " + std::to_string(list.maxSize()) + " entries, got " +
                             std::to_string(j->size()));
        list.resize(j->size());
        for (std::size_t i = 0; i < j->size(); ++i) {
            // Hands the element to the next Take, since elements have no name of their own: entry
            // 2 of a field points gets the key "points[2]" for messages. Set anew each round,
            // because a list inside a list overwrites both members.
            element_ = &(*j)[i];
            elementKey_ = key + "[" + std::to_string(i) + "]";
            list.VisitElement(*this, i);
        }
        // Dropped in case the last element's visit took nothing; otherwise the next named field
        // would receive it.
        element_ = nullptr;
    }
    void VisitRecord(std::string_view name, RecordAccess& record) override {
        auto [j, key] = Take(name);
        if (!j) return;
        if (!j->is_object()) Loader::Fail(scope_, object_, key, "expected an object, " + Got(*j));
        // The inner reader has its own seen_ set and a longer prefix, so keys are checked per
        // record and messages show the full way, such as "Type.record.field".
        FieldReader inner(loader_, scope_, object_, key + ".", *j);
        record.VisitFields(inner);
        inner.Finish("the record '" + key + "'");
    }

private:
    // The JSON value for a field (none when the file leaves it at its default) and its key path.
    std::pair<const json*, std::string> Take(std::string_view name) {
        // A waiting list element wins over the name and is used up at once, so the call after it
        // goes back to looking up names.
        if (element_) {
            const json* e = element_;
            element_ = nullptr;
            return {e, elementKey_};
        }
        std::string n(name);
        auto it = obj_->find(n);
        seen_.insert(n);
        if (it == obj_->end()) return {nullptr, {}};
        return {&*it, prefix_ + n};
    }

    Loader& loader_;
    Scope& scope_;
    std::string object_;
    std::string prefix_;
    const json* obj_;
    std::set<std::string> seen_;
    const json* element_ = nullptr;
    std::string elementKey_;
};

// ------------------------------------------------------------------ references

SceneObject* Loader::ResolveObject(Scope& s, const json& j, const std::string& object, const std::string& key,
                                   std::string* component) {
    // Looks in this file's ids alone, so a template file or data asset cannot name an object of
    // the scene by id.
    auto byId = [&](const std::string& id) {
        auto it = s.ids.find(id);
        if (it == s.ids.end()) Fail(s, object, key, "no object with id \"" + id + "\" in this file");
        return it->second;
    };
    if (j.is_string()) {
        const std::string& t = j.get_ref<const std::string&>();
        // "template:" is 9 characters long, so "template:Guard" asks for Guard. An id that starts
        // with this prefix can still be reached through the {"id"} form.
        if (t.rfind("template:", 0) == 0) return Template(s, t.substr(9), object, key);
        return byId(t);
    }
    // dump gives the digits, the same text CreateTree stores for a numeric id.
    if (j.is_number_integer()) return byId(j.dump());
    if (!j.is_object())
        Fail(s, object, key,
             "expected a reference (\"id\", {\"id\"}, {\"path\"} or \"template:Name\"), " + Got(j));
    SceneObject* target = nullptr;
    // Counts the ways the object is named: {} leaves 0 and a reference with both id and path gives
    // 2, and both are refused after the loop. component is not counted, as it refines the target.
    int forms = 0;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const json& v = it.value();
        if (it.key() == "component" && component) {
            if (!v.is_string()) Fail(s, object, key + ".component", "expected a type name, " + Got(v));
            *component = v.get<std::string>();
            continue;
        }
        ++forms;
        if (it.key() == "id" && (v.is_string() || v.is_number_integer())) {
            target = byId(v.is_string() ? v.get<std::string>() : v.dump());
        } else if (it.key() == "path" && v.is_string()) {
            auto p = s.paths.find(v.get_ref<const std::string&>());
            if (p == s.paths.end())
                Fail(s, object, key, "no object at path \"" + v.get<std::string>() + "\"");
            // A null entry marks a path held by several objects; picking one would depend on file
            // order, so the load fails.
            if (!p->second)
                Fail(s, object, key, "more than one object has the path \"" + v.get<std::string>() + "\"");
            target = p->second;
        } else if (it.key() == "template" && v.is_string()) {
            target = Template(s, v.get<std::string>(), object, key);
        } else {
            Fail(s, object, key + "." + it.key(),
                 "expected \"id\", \"path\", \"template\" or \"component\", " + Got(v));
        }
    }
    if (forms != 1) Fail(s, object, key, "a reference names its object once, by id, path or template");
    return target;
}

void Loader::ReadRef(Scope& s, const json& j, RefBase& ref, const std::string& object,
                     const std::string& key) {
    // An explicit null clears the reference, whereas leaving the key out keeps the field's
    // default.
    if (j.is_null()) {
        ref.Reset();
        return;
    }
    std::string component;
    SceneObject* sceneObj = ResolveObject(s, j, object, key, &component);
    if (ref.targetType() == typeid(SceneObject)) {
        if (!component.empty()) Fail(s, object, key, "this field holds an object, not a component");
        ref.Assign(sceneObj);
        return;
    }
    const TypeInfo* wanted = nullptr;
    if (!component.empty()) {
        wanted = TypeRegistry::instance().Find(component);
        if (!wanted) Fail(s, object, key, "unknown component type \"" + component + "\"");
    }
    // Takes the first component that is of the named type, if one was named, and that the field
    // accepts; Assign's result decides the latter.
    for (auto& c : sceneObj->components())
        if ((!wanted || wanted->isInstance(*c)) && ref.Assign(c.get())) return;
    const TypeInfo* fieldType = TypeRegistry::instance().Find(ref.targetType());
    // Names what was looked for: the type the file gave, else the field's type, else a general
    // phrase for an unregistered type. When the first two differ it reads "A that is a B".
    std::string what = !component.empty() ? component
                       : fieldType        ? fieldType->name
                                          : "component of the field's type";
    if (!component.empty() && fieldType && component != fieldType->name)
        what += " that is a " + fieldType->name;
    Fail(s, object, key, "object '" + sceneObj->name() + "' has no " + what);
}

void Loader::ReadAsset(Scope& s, const json& j, AssetRefBase& ref, const std::string& object,
                       const std::string& key) {
    if (j.is_null()) {
        ref.Assign(nullptr);
        return;
    }
    if (!j.is_string()) Fail(s, object, key, "expected an asset name, " + Got(j));
    const std::string name = j.get<std::string>();
    const AssetLoaders::Entry* entry = AssetLoaders::Find(ref.assetType());
    if (!entry) Fail(s, object, key, "no loader is registered for this field's asset type");
    if (!SafeName(name)) Fail(s, object, key, "\"" + name + "\" is not a valid asset name");
    auto cacheKey = std::make_pair(ref.assetType(), name);
    std::shared_ptr<Asset> asset;
    if (auto it = assets_.find(cacheKey); it != assets_.end()) {
        asset = it->second;
    } else if (entry->load) {
        std::string error;
        asset = entry->load(root_, name, error);
        if (!asset) Fail(s, object, key, entry->typeName + " \"" + name + "\": " + error);
    } else {
        const std::string file = root_ + "/" + entry->folder + "/" + name + ".json";
        std::string text;
        if (!ReadText(file, text))
            Fail(s, object, key, entry->typeName + " \"" + name + "\": cannot read " + file);
        // The data file gets a scope of its own, so messages name that file. That scope has no
        // objects, so ids and paths find nothing there, while templates and other assets can be
        // named.
        Scope& data = Parse(text, file);
        if (!data.doc.is_object()) Fail(data, "", "", "expected an object of " + entry->typeName + " fields");
        asset = entry->make();
        FieldReader reader(*this, data, "", "", data.doc);
        entry->visitFields(*asset, reader);
        reader.Finish(entry->typeName);
    }
    // Set here so that both ways of loading give the asset the name FieldWriter writes for it.
    asset->name = name;
    assets_[cacheKey] = asset;
    if (!ref.Assign(asset)) Fail(s, object, key, entry->typeName + " \"" + name + "\" has the wrong type");
}

void Loader::ReadCallbacks(Scope& s, const json& j, CallbackList& list, const std::string& object,
                           const std::string& key) {
    if (!j.is_array()) Fail(s, object, key, "expected a list of calls, " + Got(j));
    // The file's list replaces calls the component set up by default.
    list.calls.clear();
    for (std::size_t i = 0; i < j.size(); ++i) {
        const json& c = j[i];
        const std::string ck = key + "[" + std::to_string(i) + "]";
        if (!c.is_object() || !c.contains("target") || !c.contains("component") || !c.contains("method"))
            Fail(s, object, ck,
                 "expected a call {\"target\", \"component\", \"method\", \"arg\"}, " + Got(c));
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "arg")
                Fail(s, object, ck + "." + it.key(), "not a part of a call");
        if (!c["component"].is_string() || !c["method"].is_string())
            Fail(s, object, ck, "component and method are names");
        BoundCall call;
        SceneObject* target = ResolveObject(s, c["target"], object, ck + ".target", nullptr);
        call.target = target;
        call.component = c["component"].get<std::string>();
        call.method = c["method"].get<std::string>();
        // An index into MethodArg's alternatives: 0 none, 1 bool, 2 int, 3 float, 4 text. The
        // defaults table and the switch below depend on this order.
        std::size_t kind = 0;
        if (call.component == "SceneObject") {
            if (call.method != "SetActive") Fail(s, object, ck + ".method", "SceneObject has only SetActive");
            kind = MethodArg(false).index();
        } else {
            const TypeInfo* type = TypeRegistry::instance().Find(call.component);
            if (!type)
                Fail(s, object, ck + ".component", "unknown component type \"" + call.component + "\"");
            // Used just to find the method's owner; the call itself stores the object and the type
            // name. With several matches the last one is taken.
            Component* on = nullptr;
            for (auto& comp : target->components())
                if (type->isInstance(*comp)) on = comp.get();
            if (!on)
                Fail(s, object, ck + ".target", "object '" + target->name() + "' has no " + call.component);
            const TypeInfo* owner = TypeRegistry::instance().FindMethodOwner(*on, call.method);
            if (!owner)
                Fail(s, object, ck + ".method",
                     call.component + " has no method \"" + call.method + "\" to bind");
            kind = owner->methodArgKinds.find(call.method)->second;
        }
        const std::string ak = ck + ".arg";
        // Without arg the call gets the empty value of its kind: false, 0, 0 or an empty text.
        // SetActive without arg therefore gets false.
        if (!c.contains("arg")) {
            static const MethodArg defaults[] = {std::monostate{}, false, 0, 0.0f, std::string()};
            call.arg = kind < std::size(defaults) ? defaults[kind] : MethodArg{};
        } else {
            const json& a = c["arg"];
            switch (kind) {
            case 0:
                Fail(s, object, ak, call.method + " takes no argument");
            case 1:
                if (!a.is_boolean()) Fail(s, object, ak, "expected true or false, " + Got(a));
                call.arg = a.get<bool>();
                break;
            case 2:
                call.arg = ReadInt(s, a, object, ak);
                break;
            case 3:
                call.arg = ReadNumber(s, a, object, ak);
                break;
            default:
                if (!a.is_string()) Fail(s, object, ak, "expected a text, " + Got(a));
                call.arg = a.get<std::string>();
            }
        }
        list.calls.push_back(std::move(call));
    }
}

// ------------------------------------------------------------------ objects

void Loader::ReadTransform(Scope& s, const json& j, Transform& t, const std::string& object) {
    if (!j.is_object()) Fail(s, object, "transform", "expected an object, " + Got(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string key = "transform." + it.key();
        if (it.key() == "position") {
            auto p = ReadVector<3>(s, it.value(), object, key);
            t.SetLocalPosition(Vector3(p[0], p[1], p[2]));
        } else if (it.key() == "rotation") {
            t.SetLocalRotation(ReadRotation(s, it.value(), object, key));
        } else if (it.key() == "scale") {
            auto p = ReadVector<3>(s, it.value(), object, key);
            t.SetLocalScale(Vector3(p[0], p[1], p[2]));
        } else {
            Fail(s, object, key, "a transform has position, rotation and scale");
        }
    }
}

// Creates one object and, by calling itself, the tree below it, parents before children. Object
// settings apply at once, but component fields are only queued in s.pending, so a tree is not
// ready until ApplyFields has run on its scope.
SceneObject* Loader::CreateTree(Scope& s, const json& desc, SceneObject* parent,
                                const std::string& parentPath, int depth) {
    const std::string at = parentPath.empty() ? "" : parentPath + "/";
    if (!desc.is_object()) Fail(s, parentPath, "", "expected an object for a child, " + Got(desc));
    if (depth > kMaxDepth)
        Fail(s, parentPath, "children", "objects nest deeper than " + std::to_string(kMaxDepth));
    std::string name = "SceneObject";
    if (auto it = desc.find("name"); it != desc.end()) {
        if (!it->is_string()) Fail(s, at + "?", "name", "expected a text, " + Got(*it));
        name = it->get<std::string>();
    }
    const std::string path = at + name;
    static const std::set<std::string> keys = {"name",      "id",         "layer",   "active",
                                               "transform", "components", "children"};
    for (auto it = desc.begin(); it != desc.end(); ++it)
        if (!keys.count(it.key())) Fail(s, path, it.key(), "an object has no such key");

    SceneObject* sceneObj;
    // A template tree differs at its root alone; its children are created with that root as their
    // parent. templates_ takes ownership, and the raw pointer is for the work below.
    if (!parent && creatingTemplate_) {
        templates_.push_back(world_.CreateTemplate(name));
        sceneObj = templates_.back().get();
    } else {
        sceneObj = world_.CreateObject(name, parent);
    }
    // The second object with a path turns the entry to null, and a third leaves it null. Equal
    // names are allowed as long as no reference uses the path.
    auto [p, fresh] = s.paths.emplace(path, sceneObj);
    if (!fresh) p->second = nullptr;

    if (auto it = desc.find("id"); it != desc.end()) {
        if (!it->is_string() && !it->is_number_integer())
            Fail(s, path, "id", "expected a text or a number, " + Got(*it));
        std::string id = it->is_string() ? it->get<std::string>() : it->dump();
        // Unlike paths, ids must be unique in the file, even between templates and objects.
        if (!s.ids.emplace(id, sceneObj).second) Fail(s, path, "id", "duplicate id \"" + id + "\"");
    }
    if (auto it = desc.find("layer"); it != desc.end()) {
        int layer = -1;
        if (it->is_string())
            layer = Layers::NameToLayer(it->get_ref<const std::string&>());
        else if (it->is_number_integer())
            layer = ReadInt(s, *it, path, "layer");
        else
            Fail(s, path, "layer", "expected a layer number or name, " + Got(*it));
        if (layer < 0 || layer >= Layers::Count) Fail(s, path, "layer", "no such layer, " + Got(*it));
        sceneObj->SetLayer(layer);
    }
    if (auto it = desc.find("active"); it != desc.end()) {
        if (!it->is_boolean()) Fail(s, path, "active", "expected true or false, " + Got(*it));
        sceneObj->SetActive(it->get<bool>());
    }
    if (auto it = desc.find("transform"); it != desc.end())
        ReadTransform(s, *it, sceneObj->transform(), path);
    if (auto it = desc.find("components"); it != desc.end()) {
        if (!it->is_array()) Fail(s, path, "components", "expected a list, " + Got(*it));
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& c = (*it)[i];
            const std::string ck = "components[" + std::to_string(i) + "]";
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                Fail(s, path, ck, "expected a component {\"type\": \"ClassName\", fields...}, " + Got(c));
            const std::string type = c["type"].get<std::string>();
            const TypeInfo* info = TypeRegistry::instance().Find(type);
            if (!info) Fail(s, path, ck + ".type", "unknown component type \"" + type + "\"");
            Component* comp = sceneObj->AddComponent(info->create());
            if (auto e = c.find("enabled"); e != c.end()) {
                if (!e->is_boolean()) Fail(s, path, type + ".enabled", "expected true or false, " + Got(*e));
                comp->SetEnabled(e->get<bool>());
            }
            s.pending.push_back({comp, &c, path, type});
        }
    }
    if (auto it = desc.find("children"); it != desc.end()) {
        if (!it->is_array()) Fail(s, path, "children", "expected a list, " + Got(*it));
        const bool wasTemplate = creatingTemplate_;
        for (auto& child : *it)
            CreateTree(s, child, sceneObj, path, depth + 1);
        creatingTemplate_ = wasTemplate;
    }
    return sceneObj;
}

// The second pass, to be run when the trees of s are complete. Reading a field can load a template
// file, which runs this method again on the other scope.
void Loader::ApplyFields(Scope& s) {
    // By index: a field naming a template file can add that file's own pending fields elsewhere.
    for (std::size_t i = 0; i < s.pending.size(); ++i) {
        Scope::Pending p = s.pending[i];
        // type and enabled were handled by CreateTree, so they are passed as reserved.
        FieldReader reader(*this, s, p.object, p.type + ".", *p.desc, {"type", "enabled"});
        p.component->VisitFields(reader);
        reader.Finish(p.type);
    }
    s.pending.clear();
}

// The document moves into its Scope before a pointer into it is taken, and the Scope lives as long
// as the loader. Parse errors come with their own text, so they are thrown without Fail.
Scope& Loader::Parse(std::string_view text, const std::string& file) {
    auto scope = std::make_unique<Scope>();
    scope->file = file;
    std::string error;
    auto doc = JsonInput::Parse(text, file, error);
    if (!doc) throw LoadError{error};
    scope->doc = std::move(*doc);
    scopes_.push_back(std::move(scope));
    return *scopes_.back();
}

// Looks first among known templates, so one written in the scene wins over a file of the same
// name. A file is read once and entered under the name that was asked for, whatever its root
// object is called.
SceneObject* Loader::Template(Scope& s, const std::string& name, const std::string& object,
                              const std::string& key) {
    if (auto it = templateByName_.find(name); it != templateByName_.end()) return it->second;
    if (!SafeName(name)) Fail(s, object, key, "\"" + name + "\" is not a valid template name");
    if (missingTemplates_.count(name) || templateFiles_ >= kMaxTemplateFiles)
        Fail(s, object, key, "no template \"" + name + "\"");
    const std::string file = root_ + "/templates/" + name + ".json";
    std::string text;
    if (!ReadText(file, text)) {
        missingTemplates_.insert(name);
        Fail(s, object, key, "no template \"" + name + "\" in this scene or in " + file);
    }
    ++templateFiles_;
    Scope& ts = Parse(text, file);
    // Set just around CreateTree: objects made later in this load must not be taken for templates.
    // A throw in between leaves it set, but that ends the load.
    creatingTemplate_ = true;
    SceneObject* root = CreateTree(ts, ts.doc, nullptr, "", 0);
    creatingTemplate_ = false;
    // Known before its fields are read, so a template may refer to itself.
    templateByName_[name] = root;
    ApplyFields(ts);
    return root;
}

// The order matters: templates are created first and entered by name, then the scene's objects,
// then the fields of both. Fields come last, since they look up ids, paths and templates that must
// exist by then.
void Loader::LoadScene(Scene& scene, std::string_view text, const std::string& file) {
    Scope& s = Parse(text, file);
    const json& doc = s.doc;
    if (!doc.is_object()) Fail(s, "", "", "expected a scene object {\"objects\": [...]}, " + Got(doc));
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "name" && it.key() != "objects" && it.key() != "templates")
            Fail(s, "", it.key(), "a scene has name, objects and templates");
    if (auto it = doc.find("name"); it != doc.end()) {
        if (!it->is_string()) Fail(s, "", "name", "expected a text, " + Got(*it));
        scene.SetName(it->get<std::string>());
    } else {
        auto slash = file.rfind('/');
        // "scenes/Level.json" gives "Level"; a name without a dot is kept whole, as rfind then
        // yields npos.
        std::string stem = file.substr(slash == std::string::npos ? 0 : slash + 1);
        scene.SetName(stem.substr(0, stem.rfind('.')));
    }
    if (auto it = doc.find("templates"); it != doc.end()) {
        if (!it->is_array()) Fail(s, "", "templates", "expected a list of object trees, " + Got(*it));
        for (auto& t : *it) {
            creatingTemplate_ = true;
            SceneObject* root = CreateTree(s, t, nullptr, "", 0);
            creatingTemplate_ = false;
            if (!templateByName_.emplace(root->name(), root).second)
                Fail(s, root->name(), "name", "two templates are named \"" + root->name() + "\"");
        }
    }
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array()) Fail(s, "", "objects", "expected a list of objects");
    for (auto& o : *objects)
        CreateTree(s, o, nullptr, "", 0);
    ApplyFields(s);
}

} // namespace

// file is used for messages and for the scene's default name; it is not opened here. error is
// written on failure alone.
bool LoadSceneText(World& world, Scene& scene, std::string_view text, const std::string& file,
                   const std::string& assetsRoot, std::string& error) {
    Loader loader(world, assetsRoot);
    try {
        loader.LoadScene(scene, text, file);
    } catch (const LoadError& e) {
        error = e.message;
        return false;
    } catch (const std::exception& e) {
        // Catches what the JSON library, the standard library or engine calls may throw, and adds
        // the file name, which such messages may lack.
        error = file + ": " + e.what();
        return false;
    }
    // Reached on success alone, so templates of a failed load are not handed to the world.
    world.system<SceneTemplates>().Adopt(loader.TakeTemplates());
    return true;
}

bool LoadSceneFile(World& world, Scene& scene, const std::string& path, const std::string& assetsRoot,
                   std::string& error) {
    std::string text;
    if (!ReadText(path, text)) {
        error = path + ": cannot read the scene file";
        return false;
    }
    // Set before loading, so the scene is given its path even when its text turns out to be bad.
    scene.SetPath(path);
    return LoadSceneText(world, scene, text, path, assetsRoot, error);
}

} // namespace engine
