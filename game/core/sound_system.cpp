/*
 * Sends both sounds through one check: with no Settings instance or with sound switched off the
 * request is dropped silently, while a missing audio source is logged.
 */
#include "game/core/sound_system.h"

#include "game/core/settings.h"
#include "engine/core/log.h"
#include "engine/device/audio_source.h"

namespace game {

void SoundSystem::TryToClick() { TryToPlay(_click); }

void SoundSystem::TryToBuy() { TryToPlay(_buySound); }

void SoundSystem::TryToPlay(const std::shared_ptr<const engine::AudioClip>& clip) {
  const Settings* settings = Settings::Instance();
  if (settings == nullptr || !settings->Sound()) return;
  if (!_playerAudioSource) {
    engine::LogWarning("[SoundSystem] No audio source to play on");
    return;
  }
  _playerAudioSource->PlayOneShot(clip);
}

}  // namespace game
