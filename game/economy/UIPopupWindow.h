#pragma once

#include "engine/core/Engine.h"
#include "engine/ui/UiRect.h"

// Shows and hides a pop-up with a scale animation, for callbacks bound in the scene.
class UIPopupWindow : public engine::Behaviour {
public:
    float animationDuration = 0.5f;
    bool isAnimate = true;

    void Show();
    void Hide();

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnCreate() override;

private:
    engine::Ref<engine::UiRect> rectTransform;
};
