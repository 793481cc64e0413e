/*
 * Scales a pop-up between zero and full size. Show activates the object at once, while an animated
 * Hide keeps it active until the shrinking ends.
 */
#include "game/economy/UIPopupWindow.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/UiRect.h"

void UIPopupWindow::OnCreate() {
    rectTransform = GetComponent<engine::UiRect>();
}

// A show or hide replaces one still running: a hide finishing late would close a pop-up that
// was shown again meanwhile.
void UIPopupWindow::Show() {
    engine::Tweens::Kill(transform(), false);
    if (isAnimate) {
        // Starts from zero each time, even when a hide was cut short halfway.
        transform().SetLocalScale(engine::Vector3::zero());
        engine::Tweens::Scale(transform(), engine::Vector3::one(), animationDuration);
    } else {
        transform().SetLocalScale(engine::Vector3::one());
    }
    sceneObject().SetActive(true);
}

void UIPopupWindow::Hide() {
    engine::Tweens::Kill(transform(), false);
    if (!isAnimate) {
        sceneObject().SetActive(false);
        return;
    }
    // The callback runs after the animation, when the object may be gone; the reference is tested
    // then instead of using this.
    engine::Ref<engine::SceneObject> sceneObj(&sceneObject());
    engine::Tweens::Scale(transform(), engine::Vector3::zero(), animationDuration).OnComplete([sceneObj] {
        if (sceneObj) sceneObj->SetActive(false);
    });
}

void UIPopupWindow::VisitFields(engine::FieldVisitor& v) {
    v.Field("animationDuration", animationDuration);
    v.Field("isAnimate", isAnimate);
}
