#pragma once

#include "engine/core/Fields.h"

#include <array>
#include <string>
#include <string_view>

// The three upgradable skills; the names are also the stems of their stored keys.
enum ePurchasableItemType : int {
    upgrd_MoveSpeed = 0,
    upgrd_ShapeshiftDuration = 1,
    upgrd_WeaponDammageMultiplyer = 2,
};

template <> struct engine::EnumNames<ePurchasableItemType> {
    static constexpr std::array<std::string_view, 3> names{"upgrd_MoveSpeed", "upgrd_ShapeshiftDuration",
                                                           "upgrd_WeaponDammageMultiplyer"};
};

// The enumerator's name, letter for letter.
inline std::string ToString(ePurchasableItemType t) {
    auto& n = engine::EnumNames<ePurchasableItemType>::names;
    int i = static_cast<int>(t);
    return i >= 0 && i < static_cast<int>(n.size()) ? std::string(n[i]) : std::to_string(i);
}
