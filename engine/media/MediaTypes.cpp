/*
 * Ties the media components to names: VisitFields hands each field to a visitor under its key, and
 * RegisterMediaTypes enters the component types in the shared registry, some with named methods.
 */
#include "engine/media/MediaTypes.h"

#include "engine/core/Fields.h"
#include "engine/core/Types.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Outline.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/TrailRenderer.h"
#include "engine/media/VideoPlayer.h"

namespace engine {

void Outline::VisitFields(FieldVisitor& v) {
    // Keys are strings of their own, so renaming a member leaves its key as it was.
    v.Field("OutlineColor", OutlineColor);
    v.Field("OutlineWidth", OutlineWidth);
}

void TrailRenderer::VisitFields(FieldVisitor& v) {
    v.Field("emitting", emitting);
    v.Field("time", time);
}

void RegisterMediaTypes() {
    auto& r = TypeRegistry::instance();
    // Only Play and Stop get names here; PlayOneShot, which takes arguments, does not.
    r.Add<AudioSource>("AudioSource").Method("Play", &AudioSource::Play).Method("Stop", &AudioSource::Stop);
    r.Add<ParticleSystem>("ParticleSystem")
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::Stop);
    r.Add<TrailRenderer>("TrailRenderer");
    r.Add<Outline>("Outline");
    r.Add<VideoPlayer>("VideoPlayer")
        .Method("Play", &VideoPlayer::Play)
        .Method("Pause", &VideoPlayer::Pause)
        .Method("Stop", &VideoPlayer::Stop);
}

} // namespace engine
