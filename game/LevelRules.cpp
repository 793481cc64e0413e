/*
 * Keeps one table of rules by type name; For creates a missing entry, while Of only looks.
 */
#include "game/LevelRules.h"

#include <algorithm>
#include <functional>
#include <map>

namespace {

std::map<std::string, LevelRules, std::less<>>& All() {
    // Built on first use, so it is ready for callers during static initialisation. Map entries do
    // not move, so references from For outlast later additions.
    static std::map<std::string, LevelRules, std::less<>> all;
    return all;
}

} // namespace

const LevelRules* LevelRules::Of(std::string_view type) {
    auto it = All().find(type);
    return it == All().end() ? nullptr : &it->second;
}

LevelRules& LevelRules::For(std::string_view type) {
    auto it = All().find(type);
    if (it == All().end()) it = All().emplace(std::string(type), LevelRules{}).first;
    return it->second;
}

LevelRules& LevelRules::Add(std::vector<std::string>& to, const char* entry) {
    if (std::find(to.begin(), to.end(), entry) == to.end()) to.emplace_back(entry);
    return *this;
}
