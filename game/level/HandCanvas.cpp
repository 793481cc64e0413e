/*
 * Moves a hand image with the pointer each frame and eases it towards a smaller, tilted pose while
 * pressed. The includeHand setting is applied once, at start.
 */
#include "game/level/HandCanvas.h"

#include <algorithm>

using namespace engine;

void HandCanvas::OnStart() {
    if (hand) hand->SetActive(includeHand);
}

void HandCanvas::OnFrameStep() {
    if (!hand) return;
    const Input& input = world().input();
    Transform& t = hand->transform();
    t.SetPosition(Vector3(input.pointerPosition.x + offset.x, input.pointerPosition.y + offset.y, 0));
    scaleFactor = input.primaryPressed ? 0.7f : 1.0f;
    rotFactor = input.primaryPressed ? 30.0f : 0.0f;
    // At 0.02 s a press closes a fifth of the gap: scale 1 goes to 0.94 and tilt 0 to 6 degrees.
    // Steps of 0.1 s or more snap.
    float f = std::clamp(Time::stepTime() * 10, 0.0f, 1.0f);
    t.SetLocalScale(Vector3::Lerp(t.localScale(), Vector3::one() * scaleFactor, f));
    Vector3 e = t.localEulerAngles();
    e.z = math::Lerp(e.z, rotFactor, f);
    t.SetLocalEulerAngles(e);
}

void HandCanvas::VisitFields(FieldVisitor& v) {
    v.Field("includeHand", includeHand);
    v.Field("hand", hand);
    v.Field("offset", offset);
}
