#pragma once

#include "engine/core/SceneObject.h"
#include "engine/core/Vector3.h"
#include "engine/tween/Tween.h"

namespace engine {

class Image;

// Starting tweens, and acting on every tween of a target. Transform tweens belong to the
// transform's object; the fill tween to its image. Start values are read at the first update.
namespace Tweens {

Tween Scale(Transform& t, const Vector3& to, float duration);
Tween Scale(Transform& t, float to, float duration);
// Local Euler angles, each axis the short way round (exactly 180 degrees goes up).
Tween LocalRotate(Transform& t, const Vector3& eulerTo, float duration);
// Shakes the scale around the value it has at the first update: max(2, int(vibrato x
// duration)) segments whose lengths grow as 1, 2, 3, ..., aiming at +punch, then alternately
// -punch x elasticity and +punch with the size falling linearly to 0 at the last segment; each
// segment eases out-quad. No tween (an empty handle) when duration is not above 0.
Tween PunchScale(Transform& t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1);
Tween FillAmount(Image& image, float to, float duration);

int Kill(SceneObject& target, bool complete = false);
int Kill(Component& target, bool complete = false);
int Kill(Transform& target, bool complete = false);
int Complete(SceneObject& target);
int Complete(Component& target);
int Complete(Transform& target);
int Pause(SceneObject& target);
int Pause(Transform& target);
int Play(SceneObject& target);
int Play(Transform& target);
bool IsTweening(SceneObject& target);
bool IsTweening(Component& target);
bool IsTweening(Transform& target);

} // namespace Tweens

} // namespace engine
