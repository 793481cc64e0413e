/*
 * Keeps preferences in a map and moves them to and from a checksummed JSON file with a backup
 * beside it. Load first completes a save that was cut short, then tries the main file and after it
 * the backup, each through TryLoad and Parse. Setters change the map and mark it changed; SaveFor
 * writes the whole map through Serialize and clears the mark on success. Load and SaveFor share
 * fileIsGood_, which decides whether the file on disk may become the backup or must be moved aside
 * first.
 */
#include "engine/storage/PreferenceStore.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/storage/JsonInput.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine {

namespace {

using nlohmann::json;
// Parse accepts exactly this number, so raising it makes Load treat existing files as damaged.
constexpr int kFormat = 1;

std::string Checksum(std::string_view text) {
    std::uint64_t h = 14695981039346656037ull; // FNV-1a, 64 bits
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Sixteen hex digits, zero-padded, and the terminating null.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// JSON has no infinities or NaN; they are written as text so the file still reads back.
json FloatToJson(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    return static_cast<double>(f);
}

bool FloatFromJson(const json& v, float& out) {
    if (v.is_number()) {
        const double d = v.get<double>();
        // Checked before the cast, because converting a double outside the range of float is
        // undefined: 1e39 is refused here.
        if (std::fabs(d) > std::numeric_limits<float>::max()) return false;
        out = static_cast<float>(d);
        return true;
    }
    if (!v.is_string()) return false;
    const auto& s = v.get_ref<const std::string&>();
    if (s == "NaN") {
        out = std::numeric_limits<float>::quiet_NaN();
    } else if (s == "Infinity" || s == "-Infinity") {
        out = s[0] == '-' ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    } else {
        return false;
    }
    return true;
}

// The part of the file the checksum covers, in one canonical text form.
json Body(const PreferenceStore::Values& values) {
    // These json objects sort their keys, so equal values give the same text and the same
    // checksum.
    json ints = json::object(), floats = json::object();
    for (auto& [k, v] : values) {
        if (const int* i = std::get_if<int>(&v)) {
            ints[k] = *i;
        } else {
            floats[k] = FloatToJson(std::get<float>(v));
        }
    }
    return json{{"floats", floats}, {"ints", ints}};
}

// A float as the double nearest its shortest text, so a trace shows 0.1 rather than 0.100000001.
double TraceNumber(float f) {
    return std::strtod(text::FromFloat(f).c_str(), nullptr);
}

} // namespace

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) {}

PreferenceStore::~PreferenceStore() {
    Detach();
}

// The checksum is taken over the compact dump of the two value objects, before "format" and
// "checksum" are added. The indentation of the file therefore does not matter: Parse rebuilds the
// same compact text from what it read.
std::string PreferenceStore::Serialize(const Values& values) {
    json body = Body(values);
    json file = body;
    file["format"] = kFormat;
    file["checksum"] = Checksum(body.dump());
    return file.dump(4) + "\n";
}

bool PreferenceStore::Parse(std::string_view text, Values& out, std::string& why) {
    // Cleared first and filled only after the last check, so a failed parse leaves out empty.
    out.clear();
    std::string error;
    auto parsed = JsonInput::Parse(text, "", error);
    if (!parsed) {
        why = "is not complete JSON (torn or damaged): " + error;
        return false;
    }
    json& file = *parsed;
    if (!file.is_object() || !file.contains("format") || !file.contains("checksum") ||
        !file.contains("ints") || !file.contains("floats")) {
        why = "is not a preference file";
        return false;
    }
    if (file["format"] != kFormat) {
        why = "has an unknown format version";
        return false;
    }
    const json& ints = file["ints"];
    const json& floats = file["floats"];
    if (!ints.is_object() || !floats.is_object() || !file["checksum"].is_string()) {
        why = "is not a preference file";
        return false;
    }
    Values values;
    for (auto it = ints.begin(); it != ints.end(); ++it) {
        const json& v = it.value();
        // The unsigned test catches numbers too large for long long: 18446744073709551615 would
        // convert to -1 and pass the two signed comparisons.
        if (!v.is_number_integer() || v.get<long long>() < std::numeric_limits<int>::min() ||
            v.get<long long>() > std::numeric_limits<int>::max() ||
            (v.is_number_unsigned() && v.get<unsigned long long>() > std::numeric_limits<int>::max())) {
            why = "has a bad int under '" + it.key() + "'";
            return false;
        }
        values.emplace(it.key(), v.get<int>());
    }
    for (auto it = floats.begin(); it != floats.end(); ++it) {
        float f = 0;
        // A key may hold one type only, so one already read as an int is refused among the floats.
        if (!FloatFromJson(it.value(), f) || values.count(it.key())) {
            why = "has a bad float under '" + it.key() + "'";
            return false;
        }
        values.emplace(it.key(), f);
    }
    // Built from the JSON as read, with only the two covered members, to match what Serialize
    // hashed.
    json body{{"floats", floats}, {"ints", ints}};
    if (Checksum(body.dump()) != file["checksum"].get<std::string>()) {
        why = "fails its checksum";
        return false;
    }
    out = std::move(values);
    return true;
}

// Replaces values_ only when the file parses. A file that exists but cannot be read counts as
// damaged, just like one that fails Parse, and is moved aside unless the store is read-only.
PreferenceStore::FileState PreferenceStore::TryLoad(const std::string& file) {
    std::string text, why;
    ReadStatus status = ReadWholeFile(file, text, why);
    if (status == ReadStatus::Missing) return FileState::Missing;
    Values loaded;
    if (status == ReadStatus::Ok && Parse(text, loaded, why)) {
        values_ = std::move(loaded);
        return FileState::Loaded;
    }
    // Parse gives only the end of a sentence, such as "fails its checksum", so the file name goes
    // in front.
    if (status == ReadStatus::Ok) why = "'" + file + "' " + why;
    if (readOnly_) {
        Log::Error("preferences: " + why + "; left as it is (the data directory cannot be written)");
        return FileState::Damaged;
    }
    // Never delete or overwrite what the player had: move it out of the way and say where.
    if (auto aside = MoveAside(file, "damaged")) {
        Log::Error("preferences: " + why + "; kept as '" + *aside + "'");
    } else {
        Log::Error("preferences: " + why + "; it could not be moved aside either");
    }
    return FileState::Damaged;
}

void PreferenceStore::FinishInterruptedSave() {
    // A save cut short after its temporary file was complete: that file is the newest state.
    const std::string tmp = path_ + ".tmp";
    std::string text, why;
    Values values;
    if (ReadWholeFile(tmp, text, why) != ReadStatus::Ok || !Parse(text, values, why)) return;
    // The leftover must pass against both files, or a stale one could put old values over a later
    // save.
    if (!NotOlder(tmp, path_) || !NotOlder(tmp, backupPath())) return;
    std::string error;
    bool ok = true;
    if (FileExists(path_)) {
        std::string old;
        Values oldValues;
        // The current file becomes the backup only if it still parses; linking a damaged one would
        // cost the last good copy.
        if (ReadWholeFile(path_, old, why) == ReadStatus::Ok && Parse(old, oldValues, why)) {
            ok = LinkAsBackup(path_, backupPath(), error);
        } else if (!MoveAside(path_, "damaged")) { // never over a good backup, never deleted
            ok = false;
            error = "cannot move '" + path_ + "' aside";
        }
    }
    // Runs only when the old file was dealt with, so a failure above leaves the file at path_
    // unreplaced.
    if (ok) ok = FinishReplace(tmp, path_, error);
    if (ok)
        Log::Info("preferences: completed the save that was cut short ('" + tmp + "')");
    else
        Log::Error("preferences: cannot complete the save that was cut short: " + error);
}

bool PreferenceStore::Load() {
    values_.clear();
    changed_ = false;
    fileIsGood_ = false;
    if (path_.empty()) return false;
    // Must run before TryLoad so that the completed file is the one read. It renames files, so a
    // read-only store skips it.
    if (!readOnly_) FinishInterruptedSave();
    const FileState main = TryLoad(path_);
    if (main == FileState::Loaded) {
        fileIsGood_ = true;
        return true;
    }
    // fileIsGood_ stays false when the values come from the backup, so the next save will not turn
    // whatever is at path_ into a new backup.
    FileState backup = TryLoad(backupPath());
    if (backup == FileState::Loaded) {
        Log::Info("preferences: loaded the backup '" + backupPath() + "'");
        return true;
    }
    // Both files missing is the normal first start and logs nothing.
    if (main == FileState::Damaged || backup == FileState::Damaged)
        Log::Error("preferences: starting from defaults");
    return false;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // No conversion between types: a key stored by SetFloat gives the default here, though HasKey
    // is true for it.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    // Replaces the type along with the value, and marks a change even if the value is the same as
    // before.
    values_.insert_or_assign(std::string(key), value);
    changed_ = true;
    if (Trace::enabled())
        Trace::Emit("pref_set", {{"key", std::string(key)}, {"int", static_cast<long long>(value)}});
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    values_.insert_or_assign(std::string(key), value);
    changed_ = true;
    if (Trace::enabled()) Trace::Emit("pref_set", {{"key", std::string(key)}, {"float", TraceNumber(value)}});
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    // Deleting an absent key leaves changed_ alone, so it causes no save.
    if (it == values_.end()) return;
    values_.erase(it);
    changed_ = true;
    if (Trace::enabled()) Trace::Emit("pref_delete", {{"key", std::string(key)}});
}

bool PreferenceStore::SaveIfChanged(std::string_view reason) {
    // Nothing pending counts as success, even for a read-only store.
    return changed_ ? SaveFor(reason) : true;
}

// A read-only store fails silently and keeps its changes pending, a store without a path just
// clears the mark, and the rest write the file. All three outcomes are traced.
bool PreferenceStore::SaveFor(std::string_view reason) {
    bool ok = true;
    if (readOnly_) {
        ok = false;
    } else if (!path_.empty()) {
        std::string error;
        // A file this store did not read (a damaged one that could not be moved) is not a
        // backup, and it must not be overwritten either.
        if (!fileIsGood_ && FileExists(path_) && !MoveAside(path_, "damaged")) {
            error = "cannot move '" + path_ + "' aside";
            ok = false;
        } else {
            ok = WriteFileAtomic(path_, Serialize(values_), error, backupPath(), hook_);
        }
        // After a failure changed_ stays set, so the next SaveIfChanged tries again.
        if (ok) {
            fileIsGood_ = true;
            changed_ = false;
        } else {
            Log::Error("preferences: " + error);
        }
    } else {
        changed_ = false;
    }
    if (Trace::enabled()) Trace::Emit("pref_flush", {{"reason", std::string(reason)}, {"ok", ok}});
    return ok;
}

void PreferenceStore::AttachTo(World& world) {
    // Drops the earlier subscription, so a store follows one world at a time.
    Detach();
    world_ = &world;
    // After the old scene went, so what its behaviours wrote on leaving is in the save.
    world.sceneUnloaded.Subscribe(this, this, [this](int) { SaveIfChanged("scene_load"); });
}

// Reaches into the world, so it must run while that world still exists. The destructor calls it
// because the subscribed lambda holds this; it does not save, so pending changes need a save
// beforehand.
void PreferenceStore::Detach() {
    if (world_) world_->sceneUnloaded.Unsubscribe(this, this);
    world_ = nullptr;
}

} // namespace engine
