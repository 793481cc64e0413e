#pragma once

#include "tools/check/Finding.h"

#include <optional>
#include <string>
#include <vector>

namespace tools {

// Reachability: a target counts as reached when the planned walk from the player's start ends
// within this distance of it (across the ground; of its position, or of the nearest point of
// one of its collider boxes), and within kReachHeight of it up or down.
inline constexpr float kReachDistance = 1.0f;
inline constexpr float kReachHeight = 2.0f;

// Loads every scene of a build list, as the game would, and reports what would go wrong in
// play: required references not set, templates that do not instantiate cleanly, animator
// states and parameters the behaviours use that their controller lacks, sound types without a
// clip, a navmesh that does not build, and level targets (waypoints, coins, keys, doors,
// hacking points, plates, the exit) that cannot be walked to from the player's start.
// A baked navmesh that is damaged or was baked from other geometry is a finding too (`decoy
// bake` writes them). Nothing is written: no baked mesh, no preference store, no data directory.
// The component types must be registered first. Returns nothing, with error set, when the build
// list cannot be read.
std::optional<std::vector<Finding>> CheckBuildList(const std::string& buildListPath, std::string& error);

// `decoy check [--build-list FILE]`: prints one finding a line on standard output; exit status
// 0 without findings, 1 with findings, 2 for a bad command line or an unreadable build list.
int RunCheck(const std::vector<std::string>& args, const std::string& defaultBuildList);

} // namespace tools
