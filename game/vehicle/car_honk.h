#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class CarManager;

// A car's horn: a start sound, a loop while held and a finish sound, by horn number. The
// status travels to other players even when the sound setting is off.
class CarHonk : public engine::Component {
 public:
  using Clips = std::vector<std::shared_ptr<const engine::AudioClip>>;

  engine::Ref<CarManager> _carManager;
  // Plays the start and finish sounds once each.
  engine::Ref<engine::AudioSource> _enterSoundSource;
  // Loops its clip whenever it is enabled.
  engine::Ref<engine::AudioSource> _loopSoundSource;
  // One clip per horn option in each list.
  Clips _startHonks;
  Clips _loopedHonks;
  Clips _finishHonks;

  void SetHonk(int number) { _currentHonkNumber = number; }
  [[nodiscard]] int CurrentHonk() const { return _currentHonkNumber; }
  // Follows a status without the start sound.
  void UpdateHonkStatus(bool status);
  void EnableLoopedSource();
  // Sounds horn `number` for one loop length, as the garage previews it.
  void PlayPreviewHonk(int number);
  void OnStartHorn();
  void OnStopHorn();
  // The horn button; only the own car listens to it.
  void OnPressStartHorn();
  void OnPressStopHorn();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  [[nodiscard]] std::shared_ptr<const engine::AudioClip> Current(const Clips& clips) const;
  void SetStatus(int status) const;
  [[nodiscard]] int Status() const;

  int _currentHonkNumber = 0;
};

}  // namespace game
