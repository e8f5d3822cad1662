/*
 * Drives the pause panel: listeners attached while the component is enabled lead to Show and Hide,
 * which fade the panel, swap the pause button and raise an event. Each opening rereads the scene
 * kind, the room and the settings, since they may differ from the last time. Sound, vibration and
 * quality live in the shared Settings object, which may be absent; the handlers then leave the
 * value alone. Control scheme, country and language are saved to the player preferences instead.
 */
#include "game/online/net/pause_canvas.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/device/address_opener.h"
#include "engine/device/audio_listener.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/localization.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/text_label.h"
#include "engine/vehicle/handling_settings.h"
#include "engine/vehicle/touch_input.h"
#include "game/core/button_feedback.h"
#include "game/core/localize_text_gui.h"
#include "game/core/player_prefs_manager.h"
#include "game/core/quality_manager.h"
#include "game/core/settings.h"
#include "game/garage/tuning_canvas.h"
#include "game/online/net/room_mode.h"
#include "game/online/net/switch_button.h"
#include "services/http/web_addresses.h"
#include "services/realtime/room_client.h"

namespace game {

namespace {

// The handling preset each control scheme drives with.
constexpr int kTouchButtonsPreset = 0;
constexpr int kSteeringWheelPreset = 3;

void SetInteractable(const engine::Ref<engine::ui::Button>& button, bool interactable) {
  if (button) button->SetInteractable(interactable);
}

void SetActive(const engine::Ref<engine::ui::Button>& button, bool active) {
  if (button) button->GetObject().SetActive(active);
}

// Checks for an installed client first and gives null without one, so callers treat such a world
// as being outside a room.
services::RoomClient* RoomClientOf(engine::World& world) {
  return services::RoomClient::IsInstalled(world) ? &services::RoomClient::Of(world) : nullptr;
}

}  // namespace

void PauseCanvas::OnEnable() {
  if (_pauseButton) _pauseButton->onClick.AddListener(this, &PauseCanvas::OnPauseButtonClick);
  if (_continueButton) _continueButton->onClick.AddListener(this, &PauseCanvas::OnContinueButtonClick);
  if (_respawnButton) _respawnButton->onClick.AddListener(this, &PauseCanvas::OnRespawnButtonClick);
  if (_rateButton) _rateButton->onClick.AddListener(this, &PauseCanvas::OnRateUsButtonClick);
  if (_soundSwitch) _soundSwitch->Click.AddListener(this, &PauseCanvas::OnSoundButtonClick);
  if (_vibrateSwitch) _vibrateSwitch->Click.AddListener(this, &PauseCanvas::OnVibrateButtonClick);
  TuningCanvas::OnEnterTuningMode.Add(this, &PauseCanvas::HidePauseButton);
  TuningCanvas::OnExitTuningMode.Add(this, &PauseCanvas::ShowPauseButton);
}

// Mirrors OnEnable entry by entry; the tuning events are static, so a listener left on them could
// outlast this canvas.
void PauseCanvas::OnDisable() {
  if (_pauseButton) _pauseButton->onClick.RemoveListener(this, &PauseCanvas::OnPauseButtonClick);
  if (_continueButton) _continueButton->onClick.RemoveListener(this, &PauseCanvas::OnContinueButtonClick);
  if (_respawnButton) _respawnButton->onClick.RemoveListener(this, &PauseCanvas::OnRespawnButtonClick);
  if (_rateButton) _rateButton->onClick.RemoveListener(this, &PauseCanvas::OnRateUsButtonClick);
  if (_soundSwitch) _soundSwitch->Click.RemoveListener(this, &PauseCanvas::OnSoundButtonClick);
  if (_vibrateSwitch) _vibrateSwitch->Click.RemoveListener(this, &PauseCanvas::OnVibrateButtonClick);
  TuningCanvas::OnEnterTuningMode.Remove(this, &PauseCanvas::HidePauseButton);
  TuningCanvas::OnExitTuningMode.Remove(this, &PauseCanvas::ShowPauseButton);
}

void PauseCanvas::OnStart() {
  LocalizeLabels();
  LoadSoundState();
}

void PauseCanvas::LocalizeLabels() {
  engine::ui::Localization& texts = engine::ui::Localization::Of(GetWorld());
  const std::pair<const engine::Ref<engine::ui::TextLabel>*, const char*> labels[] = {
      {&_pauseHeader, "Pause_Header"},
      {&_soundText, "Settings_Sound"},
      {&_vibrateText, "Settings_Vibrate"},
      {&_continueText, "Pause_Continue"},
      {&_respawnText, "Pause_Respawn"},
      {&_rateText, "Pause_RateUs"},
      {&_exitText, "Pause_Exit"},
      {&_qualityText, "Settings_Quality"},
      {&_lowQualityButtonText, "Settings_QualityLow"},
      {&_mediumQualityButtonText, "Settings_QualityNormal"},
      {&_highQualityButtonText, "Settings_QualityHigh"},
  };
  for (const auto& [label, key] : labels) {
    if (*label) (*label)->SetText(texts.GetText(key));
  }
}

void PauseCanvas::LoadSoundState() {
  // A missing preference counts as 1, so sound starts on; any stored value other than 1 means off.
  const bool on = PlayerPrefsManager::GetInt(SwitchButton::SoundEnabledPref, 1) == 1;
  if (_soundSwitch) _soundSwitch->SetState(on);
  if (Settings* settings = Settings::Instance()) settings->Data.Sound = on;
  // The switch pauses the audio only when a person flips it; a stored "off" must too.
  if (!on) engine::AudioListener::Of(GetWorld()).SetPaused(true);
}

void PauseCanvas::OnPauseButtonClick() {
  PlayButtonFeedback();
  Show();
}

// The event comes last, so its listeners meet a panel whose buttons and switches are already set
// up.
void PauseCanvas::Show() {
  ShowUI();
  Initialize();
  OnEnterPauseUI.Raise();
}

void PauseCanvas::Hide() {
  HideUI();
  OnExitPauseUI.Raise();
}

void PauseCanvas::ShowUI() {
  Fade(true);
  SetActive(_pauseButton, false);
}

void PauseCanvas::HideUI() {
  Fade(false);
  SetActive(_pauseButton, true);
}

// Touch handling flips at once while the opacity takes 0.4 s, so a closing panel stops taking
// presses before it has vanished. Without a panel group nothing happens here, yet ShowUI and
// HideUI still swap the pause button.
void PauseCanvas::Fade(bool open) {
  if (!_pausePanelCanvasGroup) return;
  _pausePanelCanvasGroup->SetBlocksRaycasts(open);
  _pausePanelCanvasGroup->SetInteractable(open);
  // A fade still running would go on pulling the opacity toward its old target.
  _fadeTween.Kill();
  _fadeTween = engine::tween::FadeTo(*_pausePanelCanvasGroup, open ? 1.F : 0.F, kFadeSeconds);
}

void PauseCanvas::Initialize() {
  SetActive(_exitButton, !_isMainScene);
  SetActive(_respawnButton, !_isMainScene);
  const services::RoomClient* room = RoomClientOf(GetWorld());
  // A duel allows neither a respawn nor a change of control scheme, so these buttons are locked
  // when the panel opens.
  if (room != nullptr && IsDuelRoom(*room)) {
    SetInteractable(_respawnButton, false);
    SetInteractable(_buttonControl, false);
    SetInteractable(wheelControl, false);
  }
  if (const Settings* settings = Settings::Instance()) {
    // SetState raises no Click, so bringing the switches in line with the settings does not flip
    // the settings back.
    if (_soundSwitch) _soundSwitch->SetState(settings->Data.Sound);
    if (_vibrateSwitch) _vibrateSwitch->SetState(settings->Data.Vibrate);
  }
  UpdateQualityButtonsStates();
}

void PauseCanvas::UpdateQualityButtonsStates() {
  const Settings* settings = Settings::Instance();
  if (settings == nullptr) return;
  const int current = static_cast<int>(settings->Data.Quality);
  // Levels run 0 low, 1 medium, 2 high, and the current one is locked: at 1, low and high can be
  // pressed and medium cannot.
  if (current < 0 || current > 2) return;
  SetInteractable(_lowQualityButton, current != 0);
  SetInteractable(_mediumQualityButton, current != 1);
  SetInteractable(_highQualityButton, current != 2);
}

void PauseCanvas::OnContinueButtonClick() {
  Hide();
  PlayButtonFeedback();
}

void PauseCanvas::OnRespawnButtonClick() {
  // The handler is public, so a direct call has to respect a locked button as well.
  if (!_respawnButton || !_respawnButton->Interactable()) return;
  _respawnButton->SetInteractable(false);
  const services::RoomClient* room = RoomClientOf(GetWorld());
  const bool king = room != nullptr && room->InRoom() && RoomGameMode(*room) == "king";
  // Hide below only fades the panel and leaves this component enabled, so the wait goes on behind
  // the closed panel: 30 s in a "king" room, 3 s elsewhere or with no room client.
  StartRoutine(RespawnCooldown(king ? kKingRespawnCooldownSeconds : kRespawnCooldownSeconds));
  OnRespawnButtonClicked.Raise();
  PlayButtonFeedback();
  Hide();
}

engine::Routine PauseCanvas::RespawnCooldown(double seconds) {
  // Real seconds keep counting even when game time is slowed or stopped.
  co_await engine::WaitRealSeconds(seconds);
  if (_respawnButton) _respawnButton->SetInteractable(true);
}

void PauseCanvas::OnExitButtonClick() {
  PlayButtonFeedback();
  // The button is hidden in the garage, but a direct call must not ask for "Main" from there
  // either.
  if (_isMainScene) return;
  OnGoToMainScene.Raise("Main");
}

void PauseCanvas::OnRateUsButtonClick() {
  engine::World& world = GetWorld();
  engine::AddressOpener::Of(world).Open(services::WebAddresses::Of(world).StorePage(world.Device().packageId));
}

// Flips the stored value instead of reading the switch, so the two have to agree beforehand;
// LoadSoundState and Initialize set them alike. The switch itself pauses the audio and saves the
// preference before its Click arrives here.
void PauseCanvas::OnSoundButtonClick() {
  if (Settings* settings = Settings::Instance()) settings->Data.Sound = !settings->Data.Sound;
  OnChangeSound.Raise();
  PlayButtonFeedback();
}

void PauseCanvas::OnVibrateButtonClick() {
  if (Settings* settings = Settings::Instance()) settings->Data.Vibrate = !settings->Data.Vibrate;
  PlayButtonFeedback();
}

void PauseCanvas::OnQualityButtonClicked(int qualityLevel) {
  Settings* settings = Settings::Instance();
  if (settings == nullptr) {
    engine::LogWarning("[PauseCanvas] No settings: the quality stays as it is");
    return;
  }
  if (qualityLevel < 0 || qualityLevel > 2) {
    engine::LogWarning(fmt::format("[PauseCanvas] No quality level {}: the quality stays as it is", qualityLevel));
    return;
  }
  // Picking the current level again ends here, with no event and no feedback.
  if (static_cast<int>(settings->Data.Quality) == qualityLevel) return;
  const auto level = static_cast<QualityTypes>(qualityLevel);
  // Stored before the event, so listeners already read the new level; the QualityManager, if the
  // world has one, is told only after them.
  settings->Data.Quality = level;
  engine::LogInfo(fmt::format("[PauseCanvas] Quality: {}", ToString(level)));
  OnQualityButtonClick.Raise();
  UpdateQualityButtonsStates();
  if (QualityManager* quality = GetWorld().FindObjectOfType<QualityManager>()) quality->SetQuality(level);
  PlayButtonFeedback();
}

// Input mode and handling preset change together: mode 2 gives the steering wheel with preset 3,
// mode 1 the touch buttons with preset 0. Any other mode returns before the save, so this method
// stores only 1 or 2.
void PauseCanvas::SetControl(int mode) {
  using engine::vehicle::MobileInputMode;
  if (mode == 2) {
    engine::vehicle::TouchInput::SetInputMode(MobileInputMode::SteeringWheel);
    engine::vehicle::HandlingSettings::SelectPreset(kSteeringWheelPreset);
  } else if (mode == 1) {
    engine::vehicle::TouchInput::SetInputMode(MobileInputMode::TouchButtons);
    engine::vehicle::HandlingSettings::SelectPreset(kTouchButtonsPreset);
  } else {
    return;
  }
  PlayerPrefsManager::SaveInt(ControlsPref, mode);
}

void PauseCanvas::SetCountry(const std::string& country) { PlayerPrefsManager::SaveString(CountryPref, country); }

void PauseCanvas::SetLanguage(const std::string& lang) {
  // The code is saved whether or not LanguageOfCode knows it; the running localization switches
  // only for a known one.
  PlayerPrefsManager::SaveString(std::string(LocalizeTextGUI::LanguagePreference), lang);
  if (const auto language = LocalizeTextGUI::LanguageOfCode(lang)) {
    engine::ui::Localization::Of(GetWorld()).SetLanguage(*language);
  }
}

// Tuning mode takes away the button alone; the panel's fade and the pause events are not involved.
void PauseCanvas::HidePauseButton() { SetActive(_pauseButton, false); }

void PauseCanvas::ShowPauseButton() { SetActive(_pauseButton, true); }

}  // namespace game
