/*
 * Derives a playback clock from game time by subtracting the finished pauses and the one still
 * running.
 */
#include "engine/device/audio_listener.h"

#include "engine/core/world.h"

namespace engine {

void AudioListener::SetPaused(bool paused) {
  // A second pause in a row must not overwrite pausedSince_, or the time already spent paused
  // would count as played.
  if (paused == paused_) return;
  const double now = GetWorld().GetClock().Time();
  if (paused) {
    pausedSince_ = now;
  } else {
    pausedTotal_ += now - pausedSince_;
  }
  paused_ = paused;
}

double AudioListener::PlaybackTime() const {
  const double now = GetWorld().GetClock().Time();
  return now - pausedTotal_ - (paused_ ? now - pausedSince_ : 0);
}

}  // namespace engine
