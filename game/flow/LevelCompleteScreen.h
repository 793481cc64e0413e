#pragma once

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"

// Connects the level-complete screen's next button to the level flow.
class LevelCompleteScreen : public engine::Behaviour {
public:
    engine::Ref<engine::Button> nextButton;
    void VisitFields(engine::FieldVisitor& v) override { v.Field("nextButton", nextButton); }

protected:
    void OnStart() override;
};
