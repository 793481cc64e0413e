#pragma once

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"

// Connects the level-failed screen's retry button to the level flow.
class LevelFailedScreen : public engine::Behaviour {
public:
    engine::Ref<engine::Button> retryButton;
    void VisitFields(engine::FieldVisitor& v) override { v.Field("retryButton", retryButton); }

protected:
    void OnStart() override;
};
