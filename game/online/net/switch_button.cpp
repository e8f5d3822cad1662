/*
 * Shows an on/off state through two pictures, a sliding handle and a toggle. SetState puts them in
 * place silently for outside callers, while ChangeState follows the toggle's value, slides the
 * handle and then invokes Click. A switch marked to store sound also pauses or resumes the audio
 * and saves the preference.
 */
#include "game/online/net/switch_button.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/device/audio_listener.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "game/core/player_prefs_manager.h"

namespace game {

namespace {
// The handle sits left of its rest for on and right of it for off.
constexpr float kOnSide = -0.5F;
constexpr float kOffSide = 0.5F;
}  // namespace

void SwitchButton::OnCreate() {
  if (_uiHandleRectTransform) {
    const glm::vec3 at = _uiHandleRectTransform->GetTransform().LocalPosition();
    _handlePosition = {at.x, at.y};
  }
}

void SwitchButton::SetState(bool on) {
  ShowPictures(on);
  PlaceHandle(on, false);
  if (_toggle) _toggle->SetIsOnWithoutNotify(on);
}

void SwitchButton::ChangeState() {
  if (_toggle && _toggle->IsOn()) {
    SetOnState();
  } else {
    SetOffState();
  }
  // Invoked last, so listeners find the pictures, the audio and the preference already changed.
  Click.Invoke();
}

void SwitchButton::SetOnState() {
  ShowPictures(true);
  // In an inactive hierarchy the handle is placed directly instead of sliding.
  PlaceHandle(true, GetObject().ActiveInHierarchy());
  StoreSound(true);
}

void SwitchButton::SetOffState() {
  ShowPictures(false);
  PlaceHandle(false, GetObject().ActiveInHierarchy());
  StoreSound(false);
}

void SwitchButton::ShowPictures(bool on) {
  if (_backgroundImage) _backgroundImage->SetSprite(on ? _backOnSprite : _backOffSprite);
  if (_handleImage) _handleImage->SetSprite(on ? _handleOnSprite : _handleOffSprite);
}

void SwitchButton::PlaceHandle(bool on, bool animate) {
  if (!_uiHandleRectTransform) return;
  engine::Transform& handle = _uiHandleRectTransform->GetTransform();
  // With a rest position of (40, 0), on puts the handle at (-20, 0) and off at (20, 0).
  const glm::vec2 to = _handlePosition * (on ? kOnSide : kOffSide);
  // A slide still running would drag the handle away from its new place.
  engine::tween::Tweens::Of(GetWorld()).Kill(handle);
  if (animate) {
    engine::tween::LocalMoveTo(handle, {to.x, to.y, 0.F}, _timeToMove);
  } else {
    handle.SetLocalPosition({to.x, to.y, 0.F});
  }
}

void SwitchButton::StoreSound(bool on) {
  if (!_storesSoundState) return;
  engine::AudioListener::Of(GetWorld()).SetPaused(!on);
  PlayerPrefsManager::SaveInt(SoundEnabledPref, on ? 1 : 0);
}

}  // namespace game
