#pragma once

#include "engine/core/world_service.h"

namespace engine {

// One world's ears. Pausing silences every source and holds its place; resuming goes on from
// there.
class AudioListener : public WorldService<AudioListener> {
 public:
  [[nodiscard]] bool Paused() const { return paused_; }
  void SetPaused(bool paused);

  // Game seconds during which the listener was not paused: the clock sounds play by.
  [[nodiscard]] double PlaybackTime() const;

 private:
  bool paused_ = false;
  double pausedSince_ = 0;
  double pausedTotal_ = 0;
};

}  // namespace engine
