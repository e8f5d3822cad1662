#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/static_event.h"
#include "engine/time/routine.h"
#include "engine/tween/tween.h"

namespace engine::ui {
class Button;
class PanelGroup;
class TextLabel;
}  // namespace engine::ui

namespace game {

class SwitchButton;

// The pause panel of the playing scenes and the garage. Closed (pause button shown) ↔ open (panel
// faded in and taking touches, pause button hidden); a new fade replaces a running one. Exit and
// respawn are only announced: the room manager, the curtain and the offline manager carry them
// out. The respawn button waits out its own cooldown on real time, open or closed.
class PauseCanvas : public engine::Component {
 public:
  static constexpr double kFadeSeconds = 0.4;
  static constexpr double kRespawnCooldownSeconds = 3.0;
  static constexpr double kKingRespawnCooldownSeconds = 30.0;
  static constexpr const char* ControlsPref = "controls";
  static constexpr const char* CountryPref = "country";

  // Exit, with the scene to go to.
  static inline const engine::StaticEvent<const std::string&> OnGoToMainScene;
  static inline const engine::StaticEvent<> OnRespawnButtonClicked;
  // Another quality was picked: stored in the settings, not yet applied.
  static inline const engine::StaticEvent<> OnQualityButtonClick;
  static inline const engine::StaticEvent<> OnChangeSound;
  static inline const engine::StaticEvent<> OnEnterPauseUI;
  static inline const engine::StaticEvent<> OnExitPauseUI;
  // Not raised by the panel; the review prompt still listens.
  static inline const engine::StaticEvent<> OnReviewButtonClick;

  // ---- Set with the scene -------------------------------------------------------------------------
  engine::Ref<engine::ui::PanelGroup> _pausePanelCanvasGroup;
  engine::Ref<engine::ui::Button> _pauseButton;
  engine::Ref<engine::ui::Button> _continueButton;
  engine::Ref<engine::ui::Button> _respawnButton;
  engine::Ref<engine::ui::Button> _rateButton;
  engine::Ref<engine::ui::Button> _exitButton;
  engine::Ref<engine::ui::Button> _buttonControl;
  engine::Ref<engine::ui::Button> wheelControl;
  engine::Ref<engine::ui::Button> _lowQualityButton;
  engine::Ref<engine::ui::Button> _mediumQualityButton;
  engine::Ref<engine::ui::Button> _highQualityButton;
  engine::Ref<SwitchButton> _soundSwitch;
  engine::Ref<SwitchButton> _vibrateSwitch;
  engine::Ref<engine::ui::TextLabel> _pauseHeader;
  engine::Ref<engine::ui::TextLabel> _soundText;
  engine::Ref<engine::ui::TextLabel> _vibrateText;
  engine::Ref<engine::ui::TextLabel> _continueText;
  engine::Ref<engine::ui::TextLabel> _respawnText;
  engine::Ref<engine::ui::TextLabel> _rateText;
  engine::Ref<engine::ui::TextLabel> _exitText;
  engine::Ref<engine::ui::TextLabel> _qualityText;
  engine::Ref<engine::ui::TextLabel> _lowQualityButtonText;
  engine::Ref<engine::ui::TextLabel> _mediumQualityButtonText;
  engine::Ref<engine::ui::TextLabel> _highQualityButtonText;
  // In the garage the panel has no way out and no respawn.
  bool _isMainScene = false;

  void OnPauseButtonClick();
  void OnContinueButtonClick();
  void OnRespawnButtonClick();
  // The exit button; the King and duel managers leave through it too.
  void OnExitButtonClick();
  void OnRateUsButtonClick();
  void OnSoundButtonClick();
  void OnVibrateButtonClick();
  void OnQualityButtonClicked(int qualityLevel);
  // 1 touch buttons, 2 steering wheel; any other mode changes nothing.
  void SetControl(int mode);
  void SetCountry(const std::string& country);
  void SetLanguage(const std::string& lang);

  void Show();
  void Hide();
  void HidePauseButton();
  void ShowPauseButton();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;

 private:
  void ShowUI();
  void HideUI();
  void Fade(bool open);
  // Each time the panel opens: what this scene and room allow, the switches and quality buttons.
  void Initialize();
  void LoadSoundState();
  void UpdateQualityButtonsStates();
  void LocalizeLabels();
  engine::Routine RespawnCooldown(double seconds);

  engine::tween::Tween _fadeTween;
};

}  // namespace game
