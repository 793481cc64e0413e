#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The application's data directory and whole-file reads and writes in it.
class DataFiles {
public:
    // $XDG_DATA_HOME/decoy, else ~/.local/share/decoy.
    static std::string DefaultDirectory();
    // The directory in use: set by the runner (--data-dir), else the default.
    static const std::string& directory();
    static void SetDirectory(std::string dir);
    // Creates the directory and its parents; false (with error) when it cannot.
    static bool EnsureDirectory(const std::string& dir, std::string& error);

    static bool Exists(const std::string& path);
    // The whole text; nullopt (with an error line, unless the file is just missing) on failure.
    static std::optional<std::string> ReadText(const std::string& path);
    // Creates or replaces the file atomically; false with an error line on failure, and false
    // without one while the data directory is read-only.
    static bool WriteText(const std::string& path, std::string_view text);
    // Set when the data directory cannot be written (the runner said so once).
    static void SetReadOnly(bool readOnly);

    // Pretty-printed with four spaces of indentation, keys in the order they were added.
    static std::string PrettyJson(const nlohmann::ordered_json& value) { return value.dump(4); }
    static bool WriteJson(const std::string& path, const nlohmann::ordered_json& value) {
        return WriteText(path, PrettyJson(value));
    }
    // nullopt when missing, unreadable or not JSON (with an error line for the last two).
    static std::optional<nlohmann::ordered_json> ReadJson(const std::string& path);
};

} // namespace engine
