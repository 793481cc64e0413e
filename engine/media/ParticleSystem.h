#pragma once

#include "engine/core/Component.h"
#include "engine/media/Playback.h"

namespace engine {

class FieldVisitor;

// The effect's main settings.
struct ParticleMain {
    float duration = 5; // seconds one cycle lasts
    bool loop = true;
    bool playOnCreate = true;
    void VisitFields(FieldVisitor& v);
};

// A particle effect. The desktop player draws it; the engine keeps its playing state and time:
// a looping effect plays until stopped, a single cycle stops by itself after `main.duration`.
class ParticleSystem : public Playback {
public:
    ParticleMain main;

    void Play();
    void Stop();
    // Seconds into the current cycle.
    float time() const { return static_cast<float>(time_); }

    void Advance(float dt) override;
    void VisitFields(FieldVisitor& v) override;

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    double time_ = 0;
};

} // namespace engine
