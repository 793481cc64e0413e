/*
 * Calls the register function of each game area in turn, so one call covers flow, audio, combat,
 * player, economy, tutorial and ads.
 */
#include "game/GameTypes.h"
#include "game/ads/Register.h"
#include "game/audio/Register.h"
#include "game/combat/Register.h"
#include "game/economy/Register.h"
#include "game/flow/Register.h"
#include "game/player/Register.h"
#include "game/tutorial/Register.h"

void RegisterGameTypes() {
    RegisterFlowTypes();
    RegisterAudioTypes();
    RegisterCombatTypes();
    RegisterPlayerTypes();
    RegisterEconomyTypes();
    RegisterTutorialTypes();
    RegisterAdsTypes();
}
