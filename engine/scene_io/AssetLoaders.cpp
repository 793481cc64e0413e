/*
 * Keeps one table from asset type to the entry that loads it; registering a type again replaces
 * its entry.
 */
#include "engine/scene_io/AssetLoaders.h"

#include <map>

namespace engine {

namespace {
std::map<std::type_index, AssetLoaders::Entry>& entries() {
    // Created on the first call, so registration also works from static initialisers in other
    // files.
    static std::map<std::type_index, AssetLoaders::Entry> e;
    return e;
}
} // namespace

void AssetLoaders::Register(std::type_index type, std::string typeName, Loader load) {
    Entry e;
    e.typeName = std::move(typeName);
    e.load = std::move(load);
    Insert(type, std::move(e));
}

void AssetLoaders::Insert(std::type_index type, Entry e) {
    entries().insert_or_assign(type, std::move(e));
}

const AssetLoaders::Entry* AssetLoaders::Find(std::type_index type) {
    auto it = entries().find(type);
    return it == entries().end() ? nullptr : &it->second;
}

} // namespace engine
