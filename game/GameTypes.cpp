#include "game/GameTypes.h"
#include "game/flow/Register.h"

void RegisterGameTypes() {
    RegisterFlowTypes();
}
