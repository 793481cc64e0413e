#include "app/frontend/GameLooks.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/level/CCTVCam.h"
#include "game/level/Enemy.h"
#include "game/player/ShapeShifter.h"

#include <cmath>

namespace app::frontend {

namespace {

const engine::Color kWatching{1, 0.9f, 0.3f, 0.35f};
const engine::Color kSeeing{1, 0.15f, 0.1f, 0.5f};

void Tint(engine::SceneObject* go, bool seeing) {
    if (!go) return;
    for (auto* r : go->GetComponentsInChildren<engine::MeshRenderer>(true))
        if (r->mesh == "fan") r->color = seeing ? kSeeing : kWatching;
}

bool Inside(const engine::BoxCollider& box, const engine::Vector3& worldPoint) {
    engine::Vector3 p = box.transform().InverseTransformPoint(worldPoint) - box.center;
    return std::fabs(p.x) <= box.size.x / 2 && std::fabs(p.z) <= box.size.z / 2;
}

} // namespace

void GameLooks::Apply(engine::World& world) {
    ShapeShifter* player = world.FindFirst<ShapeShifter>();
    const bool visible = player && !player->isShapeShifted && !player->IsCaptured;
    for (Enemy* e : world.FindAll<Enemy>())
        Tint(e->VisionCone.get(), e->PlayerTarget.get() != nullptr);
    for (CCTVCam* c : world.FindAll<CCTVCam>()) {
        auto* box = c->GetComponent<engine::BoxCollider>();
        Tint(&c->sceneObject(), visible && box && Inside(*box, player->transform().position()));
    }
    // The carried prop blinks four times a second.
    std::vector<std::pair<engine::Ref<engine::MeshRenderer>, bool>> now;
    auto own = [&](engine::MeshRenderer* r) {
        for (auto& [b, flag] : blinking_)
            if (b.get() == r) return flag;
        return r->emissive;
    };
    if (player && player->carriedObject)
        for (auto* r : player->carriedObject->GetComponentsInChildren<engine::MeshRenderer>())
            now.emplace_back(r, own(r));
    for (auto& [b, flag] : blinking_) {
        engine::MeshRenderer* r = b.get();
        bool still = false;
        for (auto& n : now)
            still |= n.first.get() == r;
        if (r && !still) r->emissive = flag; // put down: its own look again
    }
    const bool lit = std::fmod(world.time() * 4, 1.0) < 0.5;
    for (auto& [r, flag] : now)
        r->emissive = lit || flag;
    blinking_ = std::move(now);
}

} // namespace app::frontend
