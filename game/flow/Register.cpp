#include "game/flow/Register.h"
#include "game/flow/EventManager.h"
#include "game/flow/UIManager.h"
#include "game/progress/StorageManager.h"

void RegisterFlowTypes() {
    auto& r = engine::TypeRegistry::instance();
    // The hub wakes before every other behaviour of a scene: the level flow reads it at creation.
    r.Add<EventManager>("EventManager").Order(-1000);
    r.Add<UIManager>("UIManager").Order(-1000);
    r.Add<StorageManager>("StorageManager");
}
