#pragma once

#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"

#include <string>

namespace engine {

// What writing a loaded scene's baked mesh did.
enum class BakeOutcome { Written, Current, NothingToWalkOn, Failed };

// Writes the loaded scene's navigation mesh beside its file. With always, the mesh is built anew
// from the scene, so that a bake never writes back what it read. Otherwise it is built first
// when no agent has asked for it yet (a scene whose agents all wait in inactive levels), and a
// mesh read from an up-to-date, sound baked file is left as it is (Current). Failed sets error.
inline BakeOutcome WriteBakedMesh(World& world, bool always, std::string& error) {
    NavMesh& mesh = world.system<NavMesh>();
    if (always)
        mesh.Build(NavMesh::Source::Scene);
    else if (!mesh.built())
        mesh.Build();
    if (!mesh.built()) return BakeOutcome::NothingToWalkOn;
    if (!always && mesh.usedBaked()) return BakeOutcome::Current;
    return mesh.SaveBaked(NavMesh::BakedPath(world.activeScene().path()), error) ? BakeOutcome::Written
                                                                                 : BakeOutcome::Failed;
}

} // namespace engine
