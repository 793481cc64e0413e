#pragma once

#include "engine/storage/AtomicFile.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class World;

// Ints and floats by text key, kept in memory and saved as a whole to one file. A save replaces
// the file atomically and keeps the previous good file as a backup; each file carries a checksum.
// On load, a damaged file is kept aside (never deleted) and the backup is used instead.
class PreferenceStore {
public:
    using Value = std::variant<int, float>;
    using Values = std::map<std::string, Value, std::less<>>;

    // A store that lives in memory only (Save does nothing).
    PreferenceStore() = default;
    // A store kept in the file at path; nothing is read until Load.
    explicit PreferenceStore(std::string path);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Reads the file, or its backup when the file is missing or damaged. False when neither
    // could be used and the store starts empty.
    bool Load();

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);

    // Writes the whole store now. False (with an error line) when the file could not be replaced.
    bool Save() { return SaveFor("call"); }
    // The automatic saves: only when something changed since the last good save.
    bool SaveIfChanged(std::string_view reason);
    bool changed() const { return changed_; }

    // Saves at the start of every scene load of world until Detach.
    void AttachTo(World& world);
    void Detach();

    const Values& values() const { return values_; }
    const std::string& path() const { return path_; }
    std::string backupPath() const { return path_ + ".bak"; }
    void SetSaveStepHook(SaveStepHook hook) { hook_ = std::move(hook); }
    // A store in a directory that cannot be written: Load reads (and moves nothing aside), saves
    // write nothing and say nothing; they return false and the changes stay pending.
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool readOnly() const { return readOnly_; }

    // The file's text form, and its reading; Parse explains what is wrong in why.
    static std::string Serialize(const Values& values);
    static bool Parse(std::string_view text, Values& out, std::string& why);

private:
    bool SaveFor(std::string_view reason);
    enum class FileState { Loaded, Missing, Damaged };
    FileState TryLoad(const std::string& file);
    void FinishInterruptedSave();

    std::string path_;
    Values values_;
    bool changed_ = false;
    // The file at path_ is one this store read or wrote, so it may become the backup.
    bool fileIsGood_ = false;
    SaveStepHook hook_;
    bool readOnly_ = false;
    World* world_ = nullptr;
};

} // namespace engine
