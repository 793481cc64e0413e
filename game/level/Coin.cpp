/*
 * Announces a coin when it starts and pays it out when something on the player layer touches it.
 * Pickup credits the value, raises the hub event, plays effect and sound, and destroys the coin
 * last, because the event hands listeners a pointer to it. Without a hub the coin still pays.
 */
#include "game/level/Coin.h"

#include "engine/media/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "game/audio/SoundManager.h"
#include "game/economy/CurrencyManager.h"
#include "game/flow/Managers.h"
#include "game/flow/eLayers.h"

using namespace engine;

void Coin::OnStart() {
    // The flag holds back only the spawn announcement; the pickup runs the same either way.
    if (ExcludeFromTotalCoins) return;
    EventManager* hub = Managers::EventManager.get();
    if (hub && !hub->OnMoneySpawned.empty()) hub->OnMoneySpawned.Raise(this);
}

void Coin::OnZoneEnter(Collider& other) {
    if (other.sceneObject().layer() != eLayers::Player) return;
    // Credited before the event, so listeners that read the total find this coin in it.
    CurrencyManager::AddCoins(pointValue);
    EventManager* hub = Managers::EventManager.get();
    if (hub && !hub->OnMoneyCollected.empty()) hub->OnMoneyCollected.Raise(this);
    if (collectParticleEffect) {
        SceneObject* effect = Spawn(*collectParticleEffect, transform().position(), Quaternion::identity());
        auto* particles = effect->GetComponent<ParticleSystem>();
        // The template may carry its particle system on a child instead of its root.
        if (!particles) particles = effect->GetComponentInChildren<ParticleSystem>();
        if (particles) particles->Play();
        // Gone after its time whatever it holds, or every pickup would leave a copy behind.
        Destroy(effect, particles ? particles->main.duration : ParticleMain{}.duration);
    }
    Vexmo::SoundManager::SoundManager::PlaySound(Vexmo::SoundManager::SoundType::CashCollectSound, 1);
    Destroy(&sceneObject());
}

void Coin::VisitFields(FieldVisitor& v) {
    v.Field("collectParticleEffect", collectParticleEffect);
    v.Field("ExcludeFromTotalCoins", ExcludeFromTotalCoins);
    v.Field("pointValue", pointValue);
}
