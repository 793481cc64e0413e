#pragma once

#include "engine/core/Fields.h"

#include <array>
#include <string_view>

// Kinds of reward; the wheel pays money only.
enum RewardType : int {
    money = 0,
    weapon = 1,
    skin = 2,
};

template <> struct engine::EnumNames<RewardType> {
    static constexpr std::array<std::string_view, 3> names{"money", "weapon", "skin"};
};
