/*
 * Runs an effect's clock: activation may start it, StartPlaying lists it for the per-frame
 * Advance, and stopping or deactivation rewinds it to zero.
 */
#include "engine/media/ParticleSystem.h"

#include "engine/core/Fields.h"

#include <cmath>

namespace engine {

void ParticleMain::VisitFields(FieldVisitor& v) {
    v.Field("duration", duration);
    v.Field("loop", loop);
    v.Field("playOnCreate", playOnCreate);
}

void ParticleSystem::Play() {
    if (playing_ || !isLive()) return; // a running effect plays on
    time_ = 0;
    StartPlaying();
}

void ParticleSystem::Stop() {
    playing_ = false;
    time_ = 0;
}

void ParticleSystem::Advance(float dt) {
    time_ += dt;
    if (time_ < main.duration) return;
    if (main.loop && main.duration > 0) {
        // Keeps the overshoot, so cycles do not drift: with a duration of 5, a time of 5.25
        // becomes 0.25.
        time_ = std::fmod(time_, static_cast<double>(main.duration));
    } else {
        Stop();
    }
}

void ParticleSystem::OnActivate() {
    if (main.playOnCreate) Play();
}

void ParticleSystem::OnDeactivate() {
    Stop();
}

void ParticleSystem::VisitFields(FieldVisitor& v) {
    v.Field("main", main);
}

} // namespace engine
