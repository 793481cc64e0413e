/*
 * Builds mixer groups and video clips from small JSON description files. Both loaders follow the
 * same path: read the file into a JSON object, create an asset named after the file, copy the keys
 * that are present over its defaults, then check their ranges. The first problem logs an error
 * with the path and returns null, so a caller never gets a half-filled asset. A video clip may
 * also name an image sheet, which is opened here to prove that it exists.
 */
#include "engine/core/Log.h"
#include "engine/media/AudioMixerGroup.h"
#include "engine/media/VideoClip.h"
#include "engine/storage/JsonInput.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string_view>

namespace engine {

namespace {

// The word in what names the kind of asset and only serves the error lines, so both loaders report
// file and syntax problems alike.
std::optional<nlohmann::json> ReadJson(const std::string& path, const char* what) {
    std::ifstream in(path);
    if (!in) {
        Log::Error(std::string(what) + " '" + path + "': cannot open the file");
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto j = JsonInput::Parse(text.str(), "", error);
    if (!j) {
        Log::Error(std::string(what) + " '" + path + "': " + error);
        return std::nullopt;
    }
    // Looking up a key in a JSON array or number finds nothing, so without this check such a file
    // would load as an asset with every key left at its default.
    if (!j->is_object()) {
        Log::Error(std::string(what) + " '" + path + "': expected a JSON object");
        return std::nullopt;
    }
    return j;
}

// Reads an optional number; false (after an error line) when the key holds something else.
bool Number(const nlohmann::json& j, const char* key, float& out, const std::string& path, const char* what) {
    auto it = j.find(key);
    // A missing key counts as success and leaves out untouched, which is how the asset's default
    // survives.
    if (it == j.end()) return true;
    // Past a float's range the conversion would be undefined.
    if (!it->is_number() || std::fabs(it->get<double>()) > std::numeric_limits<float>::max()) {
        // A value too large for a float, such as 1e39, ends here as well.
        Log::Error(std::string(what) + " '" + path + "': key '" + key + "' expects a number");
        return false;
    }
    out = static_cast<float>(it->get<double>());
    return true;
}

// Drops the folders and the last extension only: "clips/intro.v2.json" becomes "intro.v2".
std::string Stem(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

} // namespace

std::shared_ptr<AudioMixerGroup> LoadAudioMixerGroup(const std::string& path) {
    const char* what = "mixer group";
    auto j = ReadJson(path, what);
    if (!j) return nullptr;
    auto g = std::make_shared<AudioMixerGroup>(Stem(path));
    if (!Number(*j, "volume", g->volume, path, what)) return nullptr;
    if (g->volume < 0 || g->volume > 1) {
        Log::Error("mixer group '" + path + "': key 'volume' expects a number from 0 to 1");
        return nullptr;
    }
    return g;
}

std::shared_ptr<VideoClip> LoadVideoClip(const std::string& path) {
    const char* what = "video clip";
    auto j = ReadJson(path, what);
    if (!j) return nullptr;
    auto c = std::make_shared<VideoClip>(Stem(path), 0.0f);
    // The || stops at the first bad key, so one file gives one error line even if both values are
    // wrong.
    if (!Number(*j, "length", c->length, path, what) || !Number(*j, "frameRate", c->frameRate, path, what))
        return nullptr;
    if (c->length < 0 || c->frameRate <= 0) {
        Log::Error("video clip '" + path + "': 'length' must be 0 or more and 'frameRate' above 0");
        return nullptr;
    }
    if (c->frameRate > VideoClip::kMaxFrameRate) {
        Log::Error("video clip '" + path + "': key 'frameRate' expects at most " +
                   std::to_string(static_cast<int>(VideoClip::kMaxFrameRate)) + " frames a second");
        return nullptr;
    }
    // Optional; an empty string is accepted here, unlike for 'sheet' below.
    if (auto it = j->find("titleCard"); it != j->end()) {
        if (!it->is_string()) {
            Log::Error("video clip '" + path + "': key 'titleCard' expects a string");
            return nullptr;
        }
        c->titleCard = it->get<std::string>();
    }
    // 'columns' and 'frames' are read only when a sheet is named, and then both are required;
    // without one they are ignored.
    if (auto it = j->find("sheet"); it != j->end()) {
        if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
            Log::Error("video clip '" + path + "': key 'sheet' expects a PNG file name");
            return nullptr;
        }
        // The sheet's grid: frames are drawn by index into it.
        for (auto [key, out] : {std::pair{"columns", &c->columns}, std::pair{"frames", &c->frameCount}}) {
            // A value written as 8.0 is refused, since JSON parses it as a floating-point number.
            // The range is checked as long long before narrowing to int; otherwise 4294967297
            // could turn into 1 and pass.
            auto k = j->find(key);
            if (k == j->end() || !k->is_number_integer() || k->get<long long>() < 1 ||
                k->get<long long>() > VideoClip::kMaxSheetFrames) {
                Log::Error("video clip '" + path + "': key '" + key + "' expects a whole number from 1 to " +
                           std::to_string(VideoClip::kMaxSheetFrames) + " with a 'sheet'");
                return nullptr;
            }
            *out = k->get<int>();
        }
        // The clip keeps the name as written, while the check below resolves it against the JSON
        // file's folder: "intro.png" in "clips/intro.json" opens "clips/intro.png".
        c->sheet = it->get<std::string>();
        // A sheet that is not there would leave a blank video area: the clip does not load.
        const std::string sheet = (std::filesystem::path(path).parent_path() / c->sheet).string();
        // Binary mode matters because the signature contains line-ending bytes that a text stream
        // may translate on Windows. Only these first eight bytes are compared; the image data is
        // not decoded.
        std::ifstream png(sheet, std::ios::binary);
        char signature[8] = {};
        if (!png || !png.read(signature, sizeof signature) ||
            std::string_view(signature, sizeof signature) != "\x89PNG\r\n\x1a\n") {
            Log::Error("video clip '" + path + "': sheet '" + sheet + "' " +
                       (png ? "is not a PNG file" : "cannot be opened"));
            return nullptr;
        }
    }
    return c;
}

} // namespace engine
