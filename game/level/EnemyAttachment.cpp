#include "game/level/EnemyAttachment.h"

#include "game/combat/Health.h"

using namespace engine;

void EnemyAttachment::OnActivate() {
    if (!EnemyHealth) EnemyHealth = sceneObject().GetComponentInParent<Health>();
    if (EnemyHealth) EnemyHealth->OnHealthOverCalled.Subscribe(this, &EnemyAttachment::OnEnemyHealthOver);
}

void EnemyAttachment::OnDeactivate() {
    if (EnemyHealth) EnemyHealth->OnHealthOverCalled.Unsubscribe(this, &EnemyAttachment::OnEnemyHealthOver);
}

void EnemyAttachment::OnEnemyHealthOver() {
    if (Attachment) Spawn(*Attachment, transform().position(), Quaternion::identity());
    // Going inactive also unsubscribes: later hits on the dead guard leave no more copies.
    sceneObject().SetActive(false);
}
