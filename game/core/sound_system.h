#pragma once

#include <memory>

#include "game/core/singleton_behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

// Click and purchase sounds, when the player wants sound.
class SoundSystem : public SingletonBehaviour<SoundSystem> {
 public:
  // Set with the scene.
  engine::Ref<engine::AudioSource> _playerAudioSource;
  std::shared_ptr<const engine::AudioClip> _click;
  std::shared_ptr<const engine::AudioClip> _buySound;

  void TryToClick();
  // Every purchase of a price above 0.
  void TryToBuy();

 protected:
  void AfterInit() override {}

 private:
  void TryToPlay(const std::shared_ptr<const engine::AudioClip>& clip);
};

}  // namespace game
