/*
 * Settles which data directory is in use and reads and writes whole files there as text or JSON.
 * Two function-local statics hold the shared state: the directory and the read-only flag. ReadJson
 * builds on ReadText and then JsonInput, and gives an empty optional when either step fails. The
 * flag stops only WriteText, so EnsureDirectory still creates directories while it is set.
 */
#include "engine/storage/DataFiles.h"
#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/JsonInput.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace engine {

namespace {
std::string& current() {
    static std::string dir;
    return dir;
}
bool& readOnly() {
    static bool value = false;
    return value;
}
} // namespace

std::string DataFiles::DefaultDirectory() {
    // A relative XDG_DATA_HOME is ignored, as if it were unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/decoy";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/decoy";
}

const std::string& DataFiles::directory() {
    // Empty means not chosen yet, so SetDirectory("") brings the default back on the next call.
    if (current().empty()) current() = DefaultDirectory();
    return current();
}

void DataFiles::SetDirectory(std::string dir) {
    // Stops at one character so that the root "/" survives.
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    current() = std::move(dir);
}

bool DataFiles::EnsureDirectory(const std::string& dir, std::string& error) {
    // Starts at 1 to skip a leading slash: "/a/b" makes "/a" at i = 2 and "/a/b" at i = 4.
    for (std::size_t i = 1; i <= dir.size(); ++i) {
        if (i != dir.size() && dir[i] != '/') continue;
        std::string part = dir.substr(0, i);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            error = "cannot create '" + part + "': " + std::strerror(errno);
            return false;
        }
    }
    // mkdir gives EEXIST for a plain file too, so only this check proves the result is a
    // directory.
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "'" + dir + "' is not a directory";
        return false;
    }
    return true;
}

bool DataFiles::Exists(const std::string& path) {
    return FileExists(path);
}

std::optional<std::string> DataFiles::ReadText(const std::string& path) {
    std::string text, error;
    switch (ReadWholeFile(path, text, error)) {
    case ReadStatus::Ok:
        return text;
    case ReadStatus::Missing:
        return std::nullopt;
    case ReadStatus::Unreadable:
        Log::Error(error);
        return std::nullopt;
    }
    return std::nullopt;
}

void DataFiles::SetReadOnly(bool value) {
    readOnly() = value;
}

bool DataFiles::WriteText(const std::string& path, std::string_view text) {
    if (readOnly()) return false;
    std::string error;
    if (WriteFileAtomic(path, text, error)) return true;
    Log::Error(error);
    return false;
}

std::optional<nlohmann::ordered_json> DataFiles::ReadJson(const std::string& path) {
    auto text = ReadText(path);
    if (!text) return std::nullopt;
    std::string error;
    auto value = JsonInput::ParseOrdered(*text, path, error);
    if (!value) Log::Error(error);
    return value;
}

} // namespace engine
