/*
 * Numbers the game's sounds and gives the engine their names as text. SoundManager uses the number
 * as a table index and the names to label the entries.
 */
#pragma once

#include "engine/core/Fields.h"

#include <string_view>

namespace Vexmo::SoundManager {

// Every sound effect of the game; the value is the index into the sound table.
enum class SoundType {
    AlarmSound = 0,
    BatSound = 1,
    CashCollectSound = 2,
    ControllPannelSound = 3,
    CoughtSound = 4,
    DoorUnlockSound = 5,
    GunSound = 6,
    KnifeSound = 7,
    PlaceSound = 8,
    ShiftSound = 9,
    SniperSound = 10,
    Soundtrack = 11,
    SwitchSound = 12,
    UpgradeSound = 13,
    FootStepSound = 14,
};

} // namespace Vexmo::SoundManager

template <> struct engine::EnumNames<Vexmo::SoundManager::SoundType> {
    // Must stay in the order of the enumeration, since names are looked up by value: GunSound is
    // 6, so its name is names[6].
    static constexpr std::string_view names[] = {
        "AlarmSound",      "BatSound",   "CashCollectSound", "ControllPannelSound", "CoughtSound",
        "DoorUnlockSound", "GunSound",   "KnifeSound",       "PlaceSound",          "ShiftSound",
        "SniperSound",     "Soundtrack", "SwitchSound",      "UpgradeSound",        "FootStepSound",
    };
};
