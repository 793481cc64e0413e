/*
 * Keeps one process-wide table of layer names, turns names into indices and builds bit masks from
 * them. Lookups read the current table, so a renamed layer is found by its new name from then on.
 */
#include "engine/core/Layers.h"

#include <array>

namespace engine {

namespace {
std::array<std::string, Layers::Count>& names() {
    // Built on first use, so it is ready even for calls made during static initialisation. Slots
    // not set here, such as 3 and 6, hold empty names.
    static std::array<std::string, Layers::Count> n = [] {
        std::array<std::string, Layers::Count> a;
        a[0] = "Default";
        a[1] = "TransparentFX";
        a[2] = "Ignore Raycast";
        a[4] = "Water";
        a[5] = "UI";
        a[7] = "Player";
        a[8] = "Enemy";
        a[9] = "Collectable";
        a[10] = "TransformationZone";
        a[11] = "Carriable";
        a[12] = "Projectile";
        a[13] = "Walkable";
        return a;
    }();
    return n;
}
const std::string empty;
} // namespace

int Layers::NameToLayer(std::string_view name) {
    // Otherwise an empty name would match the first unnamed slot.
    if (name.empty()) return -1;
    auto& n = names();
    for (int i = 0; i < Count; ++i)
        if (n[i] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= Count) return empty;
    return names()[layer];
}

void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < Count) names()[layer] = std::move(name);
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> list) {
    std::uint32_t mask = 0;
    for (auto n : list) {
        int l = NameToLayer(n);
        // "Water" and "UI" are layers 4 and 5, giving 16 | 32 = 48. The unsigned 1 keeps the shift
        // valid for layer 31.
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

} // namespace engine
