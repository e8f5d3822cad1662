#pragma once

namespace engine {

class World;

// One world's ears. Pausing silences every source and holds its place; resuming goes on from
// there.
class AudioListener {
 public:
  static AudioListener& Of(World& world);
  static AudioListener& Current();

  [[nodiscard]] bool Paused() const { return paused_; }
  void SetPaused(bool paused);

  // Game seconds during which the listener was not paused: the clock sounds play by.
  [[nodiscard]] double PlaybackTime() const;

 private:
  World* world_ = nullptr;
  bool paused_ = false;
  double pausedSince_ = 0;
  double pausedTotal_ = 0;
};

}  // namespace engine
