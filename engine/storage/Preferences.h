#pragma once

#include "engine/storage/PreferenceStore.h"

#include <string_view>

namespace engine {

// What game code calls: the preference store of the running game. Until one is bound, an
// in-memory store stands in (unit tests).
class Preferences {
public:
    // Binds the store game code reaches; nullptr goes back to the in-memory one.
    static void Bind(PreferenceStore* store);
    static PreferenceStore& store();

    static int GetInt(std::string_view key, int defaultValue = 0) {
        return store().GetInt(key, defaultValue);
    }
    static float GetFloat(std::string_view key, float defaultValue = 0) {
        return store().GetFloat(key, defaultValue);
    }
    static void SetInt(std::string_view key, int value) { store().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { store().SetFloat(key, value); }
    static bool HasKey(std::string_view key) { return store().HasKey(key); }
    static void DeleteKey(std::string_view key) { store().DeleteKey(key); }
    // Writes pending changes to the disk now.
    static void Save() { store().Save(); }
};

} // namespace engine
