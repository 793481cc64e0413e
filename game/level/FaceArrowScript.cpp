/*
 * Clones an arrow image from a scene template at start, then has PlaceScreenGuide move and turn it
 * each frame for this object's position. The stopRender flag gates the frame step, and destruction
 * hides the clone.
 */
#include "game/level/FaceArrowScript.h"

#include "engine/ui/RawImage.h"
#include "game/level/ScreenGuide.h"

using namespace engine;

void FaceArrowScript::OnStart() {
    enemy = &sceneObject();
    SceneObject* canvas = world().Find("LocationGuid");
    if (!canvas || !rendere) {
        // Nothing to draw into (or nothing to draw): say so once and stay idle.
        Log::Error("FaceArrowScript on '" + sceneObject().name() + "': " +
                   (canvas ? "no arrow template in 'rendere'" : "no scene object named \"LocationGuid\"") +
                   "; no arrow is shown");
        // Cleared so that OnDestroy cannot switch off the template itself.
        rendere = nullptr;
        stopRender = true;
        return;
    }
    SceneObject* arrow = Spawn(rendere->sceneObject(), canvas);
    // From here on rendere is the clone, so the later steps leave the template alone.
    rendere = arrow->GetComponent<RawImage>();
    stopRender = false;
    arrow->SetActive(true);
}

void FaceArrowScript::OnFrameStep() {
    if (!stopRender) PositionArrow();
}

void FaceArrowScript::PositionArrow() {
    Camera* camera = Camera::main();
    if (!camera || !rendere) return;
    Transform& arrow = rendere->transform();
    // The image is both marker and arrow, so one transform is moved and turned.
    PlaceScreenGuide(*camera, transform().position(), arrow, &arrow, 0.5f);
}

void FaceArrowScript::OnDestroy() {
    stopRender = true;
    if (rendere) rendere->sceneObject().SetActive(false);
}
