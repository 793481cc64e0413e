/*
 * Turns the object towards the camera each frame and, when asked, eases it after a target at the
 * distance measured in OnStart.
 */
#include "game/level/FaceCamera.h"

#include <algorithm>

using namespace engine;

void FaceCamera::OnStart() {
    if (Camera* camera = Camera::main()) mainCameraTransform = &camera->sceneObject();
    // Detached so that a moving parent does not add its own motion to the trailing.
    if (LerpFollow) transform().SetParent(nullptr, true);
    if (FollowTarget) offset = transform().position() - FollowTarget->transform().position();
}

void FaceCamera::OnFrameStep() {
    if (mainCameraTransform) {
        const Transform& cam = mainCameraTransform->transform();
        if (UseLookAt) {
            transform().LookAt(cam.position());
        } else {
            // Copying the camera's direction keeps all such billboards parallel, wherever they
            // stand.
            transform().SetForward(cam.forward());
        }
    }
    if (LerpFollow && FollowTarget) {
        // A step of 0.02 s covers 16% of the gap; from 0.125 s on the clamp lands on the goal
        // without overshooting.
        float t = std::clamp(Time::stepTime() * 8, 0.0f, 1.0f);
        Vector3 p = transform().position();
        transform().SetPosition(p + (FollowTarget->transform().position() + offset - p) * t);
    }
}

void FaceCamera::VisitFields(FieldVisitor& v) {
    v.Field("UseLookAt", UseLookAt);
    v.Field("LerpFollow", LerpFollow);
    v.Field("FollowTarget", FollowTarget);
}
