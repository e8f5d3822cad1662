#include "engine/device/audio_listener.h"

#include "engine/core/world.h"

namespace engine {

namespace {
const WorldLocal<AudioListener> kListener;
}  // namespace

AudioListener& AudioListener::Of(World& world) {
  AudioListener& listener = kListener.Get(world);
  listener.world_ = &world;
  return listener;
}

AudioListener& AudioListener::Current() { return Of(World::Current()); }

void AudioListener::SetPaused(bool paused) {
  if (paused == paused_) return;
  const double now = world_->GetClock().Time();
  if (paused) {
    pausedSince_ = now;
  } else {
    pausedTotal_ += now - pausedSince_;
  }
  paused_ = paused;
}

double AudioListener::PlaybackTime() const {
  const double now = world_->GetClock().Time();
  return now - pausedTotal_ - (paused_ ? now - pausedSince_ : 0);
}

}  // namespace engine
