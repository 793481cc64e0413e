#include "game/GameTypes.h"
#include "game/audio/Register.h"
#include "game/economy/Register.h"
#include "game/flow/Register.h"

void RegisterGameTypes() {
    RegisterFlowTypes();
    RegisterAudioTypes();
    RegisterEconomyTypes();
}
