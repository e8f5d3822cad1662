/*
 * Turns horn presses, previews and status updates into sounds. A press first writes the status
 * into the car's data, then plays the start clip and schedules the loop; a release clears the
 * status, disables the loop and plays the finish clip. The status links the two, as the delayed
 * loop starts only if it is 1 by then.
 */
#include "game/vehicle/car_honk.h"

#include "game/core/settings.h"
#include "engine/device/audio_clip.h"
#include "engine/device/audio_source.h"
#include "engine/tween/value_tweens.h"
#include "game/vehicle/car_control_buttons.h"
#include "game/vehicle/car_manager.h"

namespace game {

namespace {
// Without the settings system (a bare test scene) the sound setting reads as its default, on.
bool SoundOn() {
  const Settings* settings = Settings::Instance();
  return settings == nullptr || settings->Sound();
}
}  // namespace

void CarHonk::OnEnable() {
  CarControlButtons::OnPressSoundButton.Add(this, &CarHonk::OnPressStartHorn);
  CarControlButtons::OnUnPressSoundButton.Add(this, &CarHonk::OnPressStopHorn);
}

void CarHonk::OnDisable() {
  CarControlButtons::OnPressSoundButton.Remove(this, &CarHonk::OnPressStartHorn);
  CarControlButtons::OnUnPressSoundButton.Remove(this, &CarHonk::OnPressStopHorn);
}

// A number outside a list gives null, so the three lists may differ in length and callers must
// accept a missing clip.
std::shared_ptr<const engine::AudioClip> CarHonk::Current(const Clips& clips) const {
  if (_currentHonkNumber < 0 || _currentHonkNumber >= static_cast<int>(clips.size())) return nullptr;
  return clips[static_cast<std::size_t>(_currentHonkNumber)];
}

void CarHonk::SetStatus(int status) const {
  if (_carManager) _carManager->CarData.HonkStatus = status;
}

int CarHonk::Status() const { return _carManager ? _carManager->CarData.HonkStatus : 0; }

void CarHonk::OnStartHorn() {
  SetStatus(1);
  if (!SoundOn()) return;
  const auto start = Current(_startHonks);
  if (start != nullptr && _enterSoundSource) _enterSoundSource->PlayOneShot(start);
  // A 0.4 s start clip schedules the loop at 0.8 s; without a clip the delay is 0.
  const double length = start != nullptr ? start->Length() : 0.0;
  // Real time: a slowed game must not stretch the horn.
  engine::tween::DelayedCall(
      2.0 * length,
      [this] {
        // A release during the delay sets the status to 0, which keeps the loop silent. Without a
        // car manager the status reads 0 as well.
        if (Status() == 1) EnableLoopedSource();
      },
      true)
      .SetTarget(*this);
}

void CarHonk::EnableLoopedSource() {
  if (!_loopSoundSource) return;
  _loopSoundSource->SetClip(Current(_loopedHonks));
  _loopSoundSource->SetEnabled(true);
}

void CarHonk::OnStopHorn() {
  SetStatus(0);
  if (!SoundOn()) return;
  if (_loopSoundSource) _loopSoundSource->SetEnabled(false);
  const auto finish = Current(_finishHonks);
  if (finish != nullptr && _enterSoundSource) _enterSoundSource->PlayOneShot(finish);
}

void CarHonk::UpdateHonkStatus(bool status) {
  if (!status) {
    if (_loopSoundSource) _loopSoundSource->SetEnabled(false);
  } else if (SoundOn()) {
    EnableLoopedSource();
  }
}

void CarHonk::PlayPreviewHonk(int number) {
  _currentHonkNumber = number;
  OnStartHorn();
  const auto loop = Current(_loopedHonks);
  // Both delays run from the same moment: with a 0.3 s start clip and a 2 s loop clip, the loop
  // sounds from 0.6 s to 2 s. The number stays selected afterwards.
  engine::tween::DelayedCall(loop != nullptr ? loop->Length() : 0.0, [this] { OnStopHorn(); }, true).SetTarget(*this);
}

void CarHonk::OnPressStartHorn() {
  if (_carManager && _carManager->IsOwnCar()) OnStartHorn();
}

void CarHonk::OnPressStopHorn() {
  if (_carManager && _carManager->IsOwnCar()) OnStopHorn();
}

}  // namespace game
