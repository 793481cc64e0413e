#include "engine/render/Scenery.h"
#include "engine/core/Behaviour.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/media/Outline.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/GlRenderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <map>

namespace engine::render {

namespace {

// Scenery as the scene says it: drawn solid, and nothing on the object or above it that moves
// it or draws it another way (a behaviour, a rigid body, an outline).
bool IsScenery(const MeshRenderer& r) {
    if (r.mesh == "fan" || r.transparent || r.color.a < 1 || r.shadow > 0) return false;
    for (const SceneObject* o = &r.sceneObject(); o; o = o->parent()) {
        bool moves = false;
        o->ForEachComponent<Component>([&](Component& c) {
            moves |=
                dynamic_cast<Behaviour*>(&c) || dynamic_cast<Rigidbody*>(&c) || dynamic_cast<Outline*>(&c);
        });
        if (moves) return false;
    }
    return true;
}

// Appends the mesh in the world's space, its colour on each vertex, as the mesh shader would
// have placed and coloured it.
void Append(MeshData& into, const MeshData& mesh, const glm::mat4& model, Color color) {
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    const bool colored = !mesh.colors.empty() && mesh.colors.size() == mesh.vertices.size();
    const auto base = static_cast<std::uint32_t>(into.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const MeshData::Vertex& v = mesh.vertices[i];
        const glm::vec3 p = glm::vec3(model * glm::vec4(v.position[0], v.position[1], v.position[2], 1));
        const glm::vec3 n = normalMatrix * glm::vec3(v.normal[0], v.normal[1], v.normal[2]);
        into.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}});
        std::array<float, 4> c{color.r, color.g, color.b, color.a};
        if (colored)
            for (std::size_t k = 0; k < 4; ++k)
                c[k] *= mesh.colors[i][k];
        into.colors.push_back(c);
    }
    for (std::uint32_t index : mesh.indices)
        into.indices.push_back(base + index);
}

} // namespace

glm::mat4 ModelOf(const Transform& t) {
    const Quaternion q = t.rotation();
    const Vector3 p = t.position(), s = t.lossyScale();
    glm::mat4 m = glm::translate(glm::mat4(1), {p.x, p.y, p.z});
    m *= glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
    return glm::scale(m, {s.x, s.y, s.z});
}

bool Scenery::Stale(const World& world, std::size_t liveRenderers) {
    if (!built_ || world.sceneLoads() != builtLoads_) return true;
    // A level switched on or off: merge again once the count has held for half a second.
    framesSinceChange_ = liveRenderers == lastLive_ ? framesSinceChange_ + 1 : 0;
    lastLive_ = liveRenderers;
    const std::size_t moved =
        liveRenderers > builtLive_ ? liveRenderers - builtLive_ : builtLive_ - liveRenderers;
    return moved > std::max<std::size_t>(16, builtLive_ / 8) && framesSinceChange_ >= 30;
}

void Scenery::Build(World& world, GlRenderer& gl, const MeshSource& meshOf) {
    built_ = true;
    builtLoads_ = world.sceneLoads();
    builtLive_ = 0;
    framesSinceChange_ = 0;
    pieces_.clear();
    batches_.clear();
    byRenderer_.clear();
    std::vector<MeshRenderer*> chosen;
    world.ForEachOfType<MeshRenderer>([&](MeshRenderer& r) {
        if (!r.isLive()) return;
        ++builtLive_;
        if (IsScenery(r)) chosen.push_back(&r);
    });
    lastLive_ = builtLive_;
    // In the order the renderer's queue drew them: by mesh, the first met first, then as met.
    std::map<std::string, std::size_t> rank;
    for (MeshRenderer* r : chosen)
        rank.try_emplace(r->mesh, rank.size());
    std::stable_sort(chosen.begin(), chosen.end(), [&](const MeshRenderer* a, const MeshRenderer* b) {
        return rank[a->mesh] < rank[b->mesh];
    });
    std::map<std::string, std::optional<MeshData>> meshes;
    static const char* const kNames[2] = {"scenery:lit", "scenery:glowing"};
    for (int emissive = 0; emissive < 2; ++emissive) {
        MeshData merged;
        const std::size_t from = pieces_.size();
        // A look with a few pieces only stays with the instances of their meshes: merged, it
        // would be a draw more.
        const auto pieces = std::count_if(chosen.begin(), chosen.end(), [&](const MeshRenderer* r) {
            return r->emissive == (emissive == 1);
        });
        for (MeshRenderer* r : chosen) {
            if (r->emissive != (emissive == 1) || pieces < kFewest) continue;
            auto it = meshes.find(r->mesh);
            if (it == meshes.end()) it = meshes.emplace(r->mesh, meshOf(*r)).first;
            if (!it->second || it->second->indices.empty()) continue;
            Piece p;
            p.renderer = r;
            p.mesh = r->mesh;
            p.model = ModelOf(r->transform());
            p.color = r->color;
            p.changes = r->transform().changeCount();
            p.batch = static_cast<int>(batches_.size());
            p.firstIndex = static_cast<int>(merged.indices.size());
            p.indexCount = static_cast<int>(it->second->indices.size());
            Append(merged, *it->second, p.model, p.color);
            pieces_.push_back(std::move(p));
        }
        // Always handed over, empty too: a merge made before goes with it.
        gl.AddMesh(kNames[emissive], merged);
        if (pieces_.size() > from) batches_.push_back({kNames[emissive], emissive == 1});
    }
    for (std::size_t i = 0; i < pieces_.size(); ++i)
        byRenderer_.emplace(pieces_[i].renderer.get(), i);
}

void Scenery::BeginFrame() {
    for (Piece& p : pieces_)
        p.covered = false;
}

bool Scenery::Covers(const MeshRenderer& r, const PoseHook& pose) {
    const auto it = byRenderer_.find(&r);
    if (it == byRenderer_.end()) return false;
    Piece& p = pieces_[it->second];
    // Another renderer where a destroyed one was, or the look changed since the merge.
    if (p.renderer.get() != &r || r.transform().changeCount() != p.changes || !(r.color == p.color) ||
        r.mesh != p.mesh || r.emissive != batches_[static_cast<std::size_t>(p.batch)].emissive ||
        r.transparent || r.shadow > 0)
        return false;
    if (pose) {
        DrawPose posed{p.model, r.color};
        pose(r, posed);
        if (posed.model != p.model || !(posed.color == p.color)) return false;
    }
    p.covered = true;
    return true;
}

void Scenery::Draw(GlRenderer& gl) const {
    // A run of covered pieces side by side in one buffer is one part of its mesh: one draw.
    for (std::size_t i = 0; i < pieces_.size();) {
        if (!pieces_[i].covered) {
            ++i;
            continue;
        }
        const Piece& first = pieces_[i];
        int count = 0;
        for (; i < pieces_.size() && pieces_[i].covered && pieces_[i].batch == first.batch; ++i)
            count += pieces_[i].indexCount;
        const Batch& b = batches_[static_cast<std::size_t>(first.batch)];
        MeshDraw d;
        d.mesh = b.name;
        d.color = {1, 1, 1, 1};
        d.emissive = b.emissive;
        d.firstIndex = first.firstIndex;
        d.indexCount = count;
        gl.Draw(d);
    }
}

} // namespace engine::render
