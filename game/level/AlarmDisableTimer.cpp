/*
 * Shows the countdown bar at a given fill, or empties and hides it; without a bound bar, both
 * calls only log.
 */
#include "game/level/AlarmDisableTimer.h"

#include "engine/ui/Image.h"

void AlarmDisableTimer::ResetTimer() {
    if (timerBar) {
        timerBar->SetFillAmount(0);
        timerBar->SetEnabled(false);
    }
    engine::Log::Info("Timer Reset");
}

void AlarmDisableTimer::UpdateTimer(float v) {
    if (timerBar) {
        timerBar->SetEnabled(true);
        timerBar->SetFillAmount(v);
    }
    engine::Log::Info("Timer Updated");
}
