/*
 * Tracks whether a particle system is playing and for how long; OnUpdate advances the time that
 * PlayAlone resets.
 */
#include "engine/render/particle_system.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine::render {

void ParticleSystem::Play(bool withChildren) {
  if (!withChildren) {
    PlayAlone();
    return;
  }
  // Calls PlayAlone, not Play, so each system starts once without walking its own children again.
  for (ParticleSystem* system : GetObject().GetComponentsInChildren<ParticleSystem>()) system->PlayAlone();
}

void ParticleSystem::Stop(bool withChildren) {
  if (!withChildren) {
    playing_ = false;
    return;
  }
  for (ParticleSystem* system : GetObject().GetComponentsInChildren<ParticleSystem>(true)) system->playing_ = false;
}

void ParticleSystem::PlayAlone() {
  // A system that is switched off does not simulate, so it does not play either.
  if (!IsActiveAndEnabled()) return;
  playing_ = true;
  // Playing again restarts from zero, even midway.
  time_ = 0;
}

void ParticleSystem::OnEnable() {
  if (playOnAwake_) PlayAlone();
}

void ParticleSystem::OnDisable() { playing_ = false; }

void ParticleSystem::OnUpdate() {
  if (!playing_) return;
  time_ += GetWorld().GetClock().DeltaTime();
  // The small tolerance ends playback on time when summed frame steps fall just short of the
  // duration.
  if (!loop_ && time_ >= duration_ - 1e-9) playing_ = false;
}

}  // namespace engine::render
