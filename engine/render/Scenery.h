#pragma once

#include "engine/core/Color.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Ref.h"
#include "engine/render/DrawPose.h"
#include "engine/render/MeshData.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Transform;
class World;
} // namespace engine

namespace engine::render {

class GlRenderer;

// Where a transform puts its mesh in the world.
glm::mat4 ModelOf(const Transform& t);

// The level's scenery merged at its load: the meshes of objects nothing moves (no behaviour and
// no rigid body on them or above them), baked into the world's space in one vertex and index
// buffer for each look (lit, glowing), so that the walls and floors cost a draw or two instead
// of an instance each. Each frame a piece whose renderer still looks as it was baked is drawn
// from its buffer; one that changed (moved, recoloured, see-through, posed, gone) is left out of
// that draw and drawn the ordinary way, so the picture never depends on what was merged.
class Scenery {
public:
    // The mesh a renderer names, in its own space (none: it draws nothing).
    using MeshSource = std::function<std::optional<MeshData>(const MeshRenderer&)>;

    // Whether the merge is out of date: another scene, or many renderers come or gone since
    // (a level switched on) and settled.
    bool Stale(const World& world, std::size_t liveRenderers);
    // Merges the world's scenery again; what was merged before goes.
    void Build(World& world, GlRenderer& gl, const MeshSource& meshOf);

    // This frame's pieces are all left out until Covers finds them as baked.
    void BeginFrame();
    // True when r is drawn from the merged buffers this frame, as the pose hook would draw it.
    bool Covers(const MeshRenderer& r, const PoseHook& pose);
    // Queues the covered pieces: a draw for each run of them in a buffer.
    void Draw(GlRenderer& gl) const;

    std::size_t pieces() const { return pieces_.size(); }
    // The fewest pieces of a look worth a buffer of their own.
    static constexpr long kFewest = 8;

private:
    struct Piece {
        Ref<MeshRenderer> renderer;
        std::string mesh;
        glm::mat4 model{1};
        Color color;
        std::uint64_t changes = 0; // the transform's change count when baked
        int batch = 0;
        int firstIndex = 0, indexCount = 0;
        bool covered = false;
    };
    struct Batch {
        std::string name; // the merged mesh's, as the renderer knows it
        bool emissive = false;
    };
    std::vector<Piece> pieces_; // by batch, each batch's in drawing order
    std::vector<Batch> batches_;
    std::unordered_map<const MeshRenderer*, std::size_t> byRenderer_;
    std::uint64_t builtLoads_ = 0;
    std::size_t builtLive_ = 0;
    std::size_t framesSinceChange_ = 0, lastLive_ = 0;
    bool built_ = false;
};

} // namespace engine::render
