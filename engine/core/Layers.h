#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The 32 physics layers and their names.
class Layers {
public:
    static constexpr int Count = 32;
    // -1 when no layer has this name.
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    static void SetName(int layer, std::string name);
    // Mask with the bits of the named layers; unknown names add nothing.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
};

} // namespace engine
