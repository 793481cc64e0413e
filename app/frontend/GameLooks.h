#pragma once

#include "engine/core/MeshRenderer.h"
#include "engine/core/Ref.h"

#include <utility>
#include <vector>

namespace engine {
class World;
} // namespace engine

namespace app::frontend {

// What the game's state means on screen, applied to the meshes before each picture: a guard's
// and a camera's floor fan turn red while they see the player, and a carried prop blinks.
// It changes only how things look, never what the game does.
class GameLooks {
public:
    void Apply(engine::World& world);

private:
    // The carried prop's renderers with their own emissive flag; handles, as a prop may go.
    std::vector<std::pair<engine::Ref<engine::MeshRenderer>, bool>> blinking_;
};

} // namespace app::frontend
