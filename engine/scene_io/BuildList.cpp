/*
 * Reads the list of scene files and hands the world a callback that loads one by its index. Load
 * stops at the first problem with a message in error and no list; Install passes on the list it
 * holds.
 */
#include "engine/scene_io/BuildList.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene_io/SceneFile.h"
#include "engine/storage/JsonInput.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

std::optional<BuildList> BuildList::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the build list";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = JsonInput::Parse(text.str(), path, error);
    if (!parsed) return std::nullopt;
    nlohmann::json& doc = *parsed;
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        error = path + ": expected an object with a list \"scenes\" of scene files";
        return std::nullopt;
    }
    BuildList list;
    auto slash = path.rfind('/');
    // "assets/build.json" gives "assets"; a bare "build.json" gives ".".
    list.root = slash == std::string::npos ? "." : path.substr(0, slash);
    for (auto& s : doc["scenes"]) {
        if (!s.is_string() || s.get_ref<const std::string&>().empty()) {
            error = path + ": key 'scenes': expected file names, got " + JsonInput::Brief(s);
            return std::nullopt;
        }
        const auto& name = s.get_ref<const std::string&>();
        // A leading slash marks an absolute path, kept as it is; the check above rules out an
        // empty name, so name[0] exists.
        list.scenes.push_back(name[0] == '/' ? name : list.root + "/" + name);
    }
    return list;
}

void BuildList::Install(World& world) const {
    // The callback keeps its own copy of the list, so this BuildList may go away; index must stay
    // below the count passed last.
    world.SetSceneLoader(
        [list = *this](World& w, Scene& scene, int index) {
            std::string error;
            if (LoadSceneFile(w, scene, list.scenes[static_cast<std::size_t>(index)], list.root, error))
                return true;
            Log::Error(error);
            return false;
        },
        static_cast<int>(scenes.size()));
}

} // namespace engine
