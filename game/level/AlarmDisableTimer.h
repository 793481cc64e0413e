#pragma once

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"

// The progress bar of the alarm's disable countdown.
class AlarmDisableTimer : public engine::Behaviour {
public:
    engine::Ref<engine::Image> timerBar;

    void ResetTimer();
    void UpdateTimer(float v);
    void VisitFields(engine::FieldVisitor& v) override { v.Field("timerBar", timerBar); }
};
