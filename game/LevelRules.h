#pragma once

#include <string>
#include <string_view>
#include <vector>

// What a level must let the player do, as `decoy check` walks it: declared by the game's types
// beside their registration, read by the checker; the engine's type registry knows nothing of it.
// Each entry is "" (the object itself) or a reference field whose objects count ("Waypoints[]");
// an animator field counts as its object.
struct LevelRules {
    std::vector<std::string> reachable;   // the player must be able to walk to these from the start
    std::vector<std::string> opensInPlay; // open in play, though they stand in the way now
    std::vector<std::string> levelLists;  // reference lists of level objects played one at a time

    // The rules of a type, by its registered name; null when it has none.
    static const LevelRules* Of(std::string_view type);
    // LevelRules::For("Door").MustBeReachable().OpensInPlay(); declaring twice changes nothing.
    static LevelRules& For(std::string_view type);

    LevelRules& MustBeReachable(const char* field = "") { return Add(reachable, field); }
    LevelRules& OpensInPlay(const char* field = "") { return Add(opensInPlay, field); }
    LevelRules& PlaysLevels(const char* list) { return Add(levelLists, list); }

private:
    LevelRules& Add(std::vector<std::string>& to, const char* entry);
};
