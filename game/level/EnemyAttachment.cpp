#include "game/level/EnemyAttachment.h"

#include "game/combat/Health.h"

using namespace engine;

void EnemyAttachment::OnEnable() {
    if (!EnemyHealth) EnemyHealth = gameObject().GetComponentInParent<Health>();
    if (EnemyHealth) EnemyHealth->OnHealthOverCalled.Subscribe(this, &EnemyAttachment::OnEnemyHealthOver);
}

void EnemyAttachment::OnDisable() {
    if (EnemyHealth) EnemyHealth->OnHealthOverCalled.Unsubscribe(this, &EnemyAttachment::OnEnemyHealthOver);
}

void EnemyAttachment::OnEnemyHealthOver() {
    if (Attachment) Instantiate(*Attachment, transform().position(), Quaternion::identity());
    // Going inactive also unsubscribes: later hits on the dead guard leave no more copies.
    gameObject().SetActive(false);
}
