/*
 * Turns a JSON list of timed entries into input for the world. Parse checks the whole list up
 * front and stops at the first bad entry, so playing meets only well-formed ones. In each frame
 * ApplyDue picks the entries that are due and hands them to Apply, which looks up the named object
 * at that moment and passes the action on to the input queue, the transform, the ad network or a
 * bound call. An inspect entry is only noted there and is written by WriteInspections, which must
 * therefore run later in the frame. Entries that fail while playing are counted, and the rest
 * still play.
 */
#include "app/runner/InputScript.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Text.h"
#include "engine/core/World.h"
#include "engine/scene_io/FieldWriter.h"
#include "engine/services/MobileAds.h"
#include "engine/services/SimulatedAdNetwork.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/JsonInput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

namespace app {

using engine::Log;
using nlohmann::json;

namespace {

// Thrown by the readers below and caught in Parse, which adds the file and entry number. An empty
// key means the entry as a whole is wrong.
struct Bad {
    std::string key, what;
};

// Keeps the later casts to float in range: 1e38 passes, while 1e39 is a valid double but more than
// a float holds.
bool IsFloat(const json& j) {
    return j.is_number() && std::fabs(j.get<double>()) <= std::numeric_limits<float>::max();
}

// A list of n numbers.
std::vector<float> ReadNumbers(const json& j, std::size_t n, const std::string& key, const char* form) {
    // The array test comes first because an object with n members has size n too.
    if (!j.is_array() || j.size() != n || !std::all_of(j.begin(), j.end(), IsFloat)) throw Bad{key, form};
    std::vector<float> out;
    for (auto& v : j)
        out.push_back(static_cast<float>(v.get<double>()));
    return out;
}

engine::Vector2 ReadVector2(const json& j, const std::string& key) {
    auto v = ReadNumbers(j, 2, key, "expected [x, y]");
    return {v[0], v[1]};
}

std::string ReadName(const json& j, const std::string& key) {
    if (!j.is_string() || j.get_ref<const std::string&>().empty()) throw Bad{key, "expected an object name"};
    return j.get<std::string>();
}

// The index is that of the alternative held in a MethodArg, so the names must stay in the order of
// its alternatives. An index past the table gets the general wording.
const char* ArgKindName(std::size_t kind) {
    static const char* const names[] = {"no argument", "true or false", "a whole number", "a number",
                                        "a text"};
    return kind < std::size(names) ? names[kind] : "an argument";
}

// A plain name wins over a path, and an active object over an inactive one. An object whose own
// name holds a slash is thus found before the name is taken as a path. Null when nothing matches.
engine::SceneObject* FindByName(engine::World& world, const std::string& name) {
    if (auto* sceneObj = world.Find(name)) return sceneObj;
    if (auto* sceneObj = world.FindIncludingInactive(name)) return sceneObj;
    // No object has that name: "Parent/Child" is a path from a scene root, active objects first.
    if (name.find('/') == std::string::npos) return nullptr;
    engine::SceneObject* found = nullptr;
    for (bool inactive : {false, true}) {
        world.ForEachObject(inactive, [&](engine::SceneObject& g) {
            if (engine::FieldWriter::Path(g) == name) found = &g;
            return found == nullptr;
        });
        if (found) break;
    }
    return found;
}

} // namespace

// On a failed read the entries already held stay, as only Parse clears them.
bool InputScript::Load(const std::string& path, std::string& error) {
    std::string text, why;
    if (engine::ReadWholeFile(path, text, why) != engine::ReadStatus::Ok) {
        error = path + ": cannot read the input file";
        return false;
    }
    return Parse(text, path, error);
}

// On false, the entries before the bad one remain in entries_, so the caller must not play the
// script.
bool InputScript::Parse(std::string_view text, const std::string& file, std::string& error) {
    entries_.clear();
    auto parsed = engine::JsonInput::Parse(text, file, error);
    if (!parsed) return false;
    const json& doc = *parsed;
    if (!doc.is_array()) {
        error = file + ": expected a JSON list of input entries";
        return false;
    }
    static const std::vector<std::pair<std::string, Kind>> actions = {
        {"joystick", Kind::Joystick}, {"tap", Kind::Tap},    {"click", Kind::Click},
        {"pointer", Kind::Pointer},   {"call", Kind::Call},  {"move", Kind::Move},
        {"inspect", Kind::Inspect},   {"ad", Kind::CloseAd}, {"menu", Kind::Menu}};
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const json& j = doc[i];
        try {
            if (!j.is_object()) throw Bad{"", "expected an object"};
            Entry e;
            // The keys this entry may have: a few, so a short list rather than a set (room for
            // every action, so that an entry naming several still gets its error below).
            std::string_view allowed[16] = {"frame", "time"};
            // The fullest case is 2 timing keys, 9 actions, 2 pointer keys and 1 move key: 14 of
            // the 16 slots. A further action or key needs a slot as well. The views point at
            // literals and the static table, so they outlive the loop.
            std::size_t allowedCount = 2;
            auto allow = [&](std::string_view key) { allowed[allowedCount++] = key; };
            // The two tests are equal when both keys are there or neither is, and each case is an
            // error.
            if (j.contains("frame") == j.contains("time"))
                throw Bad{"", "give one of \"frame\" and \"time\""};
            if (auto f = j.find("frame"); f != j.end()) {
                // The range is checked as long long before the value is narrowed to int. A number
                // written 60.0 is a float in JSON and is refused.
                if (!f->is_number_integer() || f->get<long long>() < 0 || f->get<long long>() > 1'000'000'000)
                    throw Bad{"frame", "expected a frame number"};
                e.frame = f->get<int>();
            } else {
                // The frame stays -1 here, which is how ApplyDue knows to go by time. The key must
                // exist, because the check above left it as the only choice.
                const json& t = j["time"];
                if (!t.is_number() || t.get<double>() < 0) throw Bad{"time", "expected a time in seconds"};
                e.time = t.get<double>();
            }
            // The loop goes on after a match, so that an entry with two actions is counted as such
            // and refused below.
            int found = 0;
            for (auto& [name, kind] : actions) {
                if (!j.contains(name)) continue;
                ++found;
                e.kind = kind;
                allow(name);
                const json& v = j[name];
                switch (kind) {
                case Kind::Joystick:
                    // Null leaves vector2 empty, and Apply passes that on as no override.
                    if (!v.is_null()) e.vector2 = ReadVector2(v, name);
                    break;
                case Kind::Tap:
                case Kind::Click:
                case Kind::Inspect:
                    e.object = ReadName(v, name);
                    break;
                case Kind::Pointer:
                    // The position is required, which lets Apply dereference vector2 unasked. A
                    // missing "pressed" stays an empty optional, distinct from false.
                    e.vector2 = ReadVector2(v, name);
                    allow("pressed");
                    allow("finger");
                    if (auto p = j.find("pressed"); p != j.end()) {
                        if (!p->is_boolean()) throw Bad{"pressed", "expected true or false"};
                        e.pressed = p->get<bool>();
                    }
                    if (auto f = j.find("finger"); f != j.end()) {
                        if (!f->is_number_integer() || f->get<long long>() < 0 || f->get<long long>() > 9)
                            throw Bad{"finger", "expected a finger number from 0 to 9"};
                        e.finger = f->get<int>();
                    }
                    break;
                case Kind::Call: {
                    if (!v.is_object())
                        throw Bad{name, "expected {\"object\", \"component\", \"method\", \"arg\"}"};
                    for (auto it = v.begin(); it != v.end(); ++it) {
                        // Errors inside the call name the nested key, such as 'call.arg'.
                        const std::string k = "call." + it.key();
                        if (it.key() == "object")
                            e.object = ReadName(it.value(), k);
                        else if (it.key() == "component" || it.key() == "method") {
                            if (!it->is_string()) throw Bad{k, "expected a name"};
                            (it.key() == "method" ? e.method : e.component) = it->get<std::string>();
                        } else if (it.key() == "arg") {
                            const json& a = it.value();
                            // A whole number too big for an int goes on as a float: 3000000000
                            // narrows to -1294967296, the comparison fails, and the float branch
                            // takes it.
                            if (a.is_boolean())
                                e.arg = a.get<bool>();
                            else if (a.is_number_integer() && a.get<long long>() == a.get<int>())
                                e.arg = a.get<int>();
                            else if (IsFloat(a))
                                e.arg = static_cast<float>(a.get<double>());
                            else if (a.is_string())
                                e.arg = a.get<std::string>();
                            else
                                throw Bad{k, "expected a bool, a number or a text"};
                        } else {
                            throw Bad{k, "not a part of a call"};
                        }
                    }
                    // Catches parts left out as well as a component or method given as an empty
                    // text.
                    if (e.object.empty() || e.component.empty() || e.method.empty())
                        throw Bad{name, "a call names object, component and method"};
                    break;
                }
                case Kind::CloseAd:
                    // A value that is not a string compares unequal too, so no type check is
                    // needed.
                    if (v != "close") throw Bad{name, "expected \"close\""};
                    break;
                case Kind::Menu:
                    if (v != "resume" && v != "restart" && v != "quit")
                        throw Bad{name, "expected \"resume\", \"restart\" or \"quit\""};
                    e.menu = v.get<std::string>();
                    break;
                case Kind::Move: {
                    e.object = ReadName(v, name);
                    allow("position");
                    // A missing position is read as null, which fails the array test and so gives
                    // the same error as a malformed one.
                    auto p = ReadNumbers(j.contains("position") ? j["position"] : json(), 3, "position",
                                         "expected [x, y, z]");
                    e.position = {p[0], p[1], p[2]};
                    break;
                }
                }
            }
            if (found != 1)
                throw Bad{"",
                          "give exactly one of joystick, tap, click, pointer, call, move, inspect, ad, menu"};
            // Runs after the action has added its own keys: "pressed" passes beside "pointer" but
            // is refused beside "tap".
            for (auto it = j.begin(); it != j.end(); ++it)
                if (std::find(allowed, allowed + allowedCount, it.key()) == allowed + allowedCount)
                    throw Bad{it.key(), "not a key of this entry"};
            // One bad entry ends the parse, so an index in entries_ is also the entry's place in
            // the file, counted from 0. Apply's messages rely on it.
            entries_.push_back(std::move(e));
        } catch (const Bad& b) {
            error = file + ": entry " + std::to_string(i) + (b.key.empty() ? "" : ", key '" + b.key + "'") +
                    ": " + b.what;
            return false;
        }
    }
    return true;
}

nlohmann::ordered_json InputScript::Inspect(engine::SceneObject& object) {
    // Goes through the engine's text form and back, as a float widened directly would show its
    // rounding: 0.1f becomes 0.10000000149011612.
    auto numbers = [](const engine::Vector3& v) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (float f : {v.x, v.y, v.z})
            out.push_back(std::strtod(engine::text::FromFloat(f).c_str(), nullptr));
        return out;
    };
    nlohmann::ordered_json f;
    f["object"] = object.name();
    f["path"] = engine::FieldWriter::Path(object);
    f["activeFlag"] = object.activeFlag();
    f["activeInScene"] = object.activeInScene();
    f["position"] = numbers(object.transform().position());
    f["rotation"] = numbers(object.transform().eulerAngles());
    nlohmann::ordered_json components = nlohmann::ordered_json::array();
    for (auto& c : object.components())
        components.push_back(engine::FieldWriter::Component(*c));
    f["components"] = std::move(components);
    return f;
}

void InputScript::WriteInspections() {
    // The list is taken out first, so a callback that queues another inspection does not disturb
    // the loop. It is emptied even when onInspect is not set.
    auto due = std::move(inspections_);
    inspections_.clear();
    for (auto& sceneObj : due)
        if (sceneObj && onInspect)
            onInspect(Inspect(*sceneObj)); // one destroyed at once is gone: nothing to show
}

// The entries need not be sorted by time: the whole list is scanned, and those due together apply
// in file order.
void InputScript::ApplyDue(engine::World& world) {
    const auto frame = world.frameCount();
    const double now = world.time();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.done || (pointersFromWindow && e.kind == Kind::Pointer)) continue;
        // Anything overdue counts as well, so an entry held back by an ad plays at the next
        // chance. The small margin absorbs rounding in the summed time: at 0.9999999995 an entry
        // for 1.0 is due, since 1.0 <= 1.0000000005.
        if (e.frame >= 0 ? e.frame <= frame : e.time <= now + 1e-9) {
            // Set before Apply, so a failing entry is counted once and not tried again in each
            // frame.
            e.done = true;
            Apply(world, e, i);
        }
    }
}

void InputScript::ApplyDueWhileHeld(engine::World& world) {
    const auto frame = world.frameCount();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        // An ad entry given by time has frame -1 and is passed over here; it waits for ApplyDue.
        if (e.done || e.kind != Kind::CloseAd || e.frame < 0 || e.frame > frame) continue;
        e.done = true;
        Apply(world, e, i);
    }
}

void InputScript::Apply(engine::World& world, Entry& e, std::size_t index) {
    auto& input = world.input();
    // Stays null only for joystick, pointer, menu and ad entries, since Parse demands an object
    // name for the others. The cases below use it without a check for that reason.
    engine::SceneObject* sceneObj = nullptr;
    if (!e.object.empty()) {
        sceneObj = FindByName(world, e.object);
        if (!sceneObj) {
            Log::Error("input entry " + std::to_string(index) + ": no object named '" + e.object + "'");
            ++failures_;
            return;
        }
    }
    switch (e.kind) {
    case Kind::Joystick:
        input.joystickOverride = e.vector2;
        break;
    case Kind::Tap:
        input.QueueTap(sceneObj);
        break;
    case Kind::Click:
        input.QueueClick(sceneObj);
        break;
    case Kind::Pointer:
        input.SetPointer(e.finger, *e.vector2, e.pressed);
        break;
    case Kind::Menu:
        // The window's pause menu: Resume changes nothing in the game, Restart reloads the level.
        if (e.menu == "restart") world.LoadScene(world.activeScene().buildIndex());
        // Only raises the flag; the run loop reads it before starting another step.
        if (e.menu == "quit") quit_ = true;
        break;
    case Kind::Move:
        sceneObj->transform().SetPosition(e.position);
        break;
    case Kind::Inspect:
        // Held as a Ref, because the object may be destroyed before the frame ends.
        inspections_.emplace_back(sceneObj);
        break;
    case Kind::CloseAd:
        if (!engine::ads::MobileAds::network().showing()) {
            Log::Error("input entry " + std::to_string(index) + ": no full-screen ad shows to close");
            ++failures_;
            return;
        }
        engine::ads::MobileAds::network().CloseShowingAd();
        break;
    case Kind::Call: {
        engine::BoundCall call;
        call.target = sceneObj;
        call.component = e.component;
        call.method = e.method;
        call.arg = e.arg;
        // The argument must fit the method, as the scene loader demands of bound callbacks; an
        // omitted one is the method's default (false, 0, "").
        std::optional<std::size_t> kind;
        if (e.component == "SceneObject") {
            // Calls on the object itself are checked as taking a bool.
            kind = engine::MethodArg(false).index();
        } else if (const auto* type = engine::TypeRegistry::instance().Find(e.component)) {
            // The first component of the type decides. If it has no such method, kind stays empty,
            // the argument check is skipped and InvokeBoundCall settles the outcome.
            for (auto& c : sceneObj->components()) {
                if (!type->isInstance(*c)) continue;
                if (const auto* owner = engine::TypeRegistry::instance().FindMethodOwner(*c, e.method))
                    kind = owner->methodArgKinds.at(e.method);
                break;
            }
        }
        if (kind && !std::holds_alternative<std::monostate>(e.arg)) {
            // Whole numbers in the file are ints; a method taking a float gets the float.
            if (const int* n = std::get_if<int>(&e.arg); n && *kind == engine::MethodArg(0.0f).index())
                call.arg = static_cast<float>(*n);
            if (call.arg.index() != *kind) {
                Log::Error("input entry " + std::to_string(index) + ": " + e.component + "." + e.method +
                           (*kind == 0 ? " takes no argument"
                                       : std::string(" expects ") + ArgKindName(*kind) + ", got " +
                                             ArgKindName(e.arg.index())));
                ++failures_;
                return;
            }
        }
        if (!engine::InvokeBoundCall(call)) ++failures_;
        break;
    }
    }
}

} // namespace app
