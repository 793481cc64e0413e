#pragma once

#include "engine/core/Component.h"

namespace engine {

class FieldVisitor;

// The effect's main settings.
struct ParticleMain {
    float duration = 5; // seconds one cycle lasts
    bool loop = true;
    bool playOnAwake = true;
    void VisitFields(FieldVisitor& v);
};

// A particle effect. The desktop player draws it; the engine keeps its playing state and time:
// a looping effect plays until stopped, a single cycle stops by itself after `main.duration`.
class ParticleSystem : public Component {
public:
    ParticleMain main;

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    // Seconds into the current cycle.
    float time() const { return static_cast<float>(time_); }

    void Advance(float dt);
    void VisitFields(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class MediaSystem;
    bool listed_ = false; // in the media system's list of playing ones
    bool playing_ = false;
    double time_ = 0;
};

// A trail left behind a moving object (a weapon's swing) while it emits.
class TrailRenderer : public Component {
public:
    bool emitting = true;
    float time = 0.5f; // seconds a trail point lasts
    void VisitFields(FieldVisitor& v) override;
};

} // namespace engine
