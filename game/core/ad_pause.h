#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Button;
class Canvas;
class InputReceiver;
class PanelGroup;
class TextLabel;
}  // namespace engine::ui

namespace game {

// The ad-break popup: the ad system's idle signal becomes an offer of money followed by an
// interstitial. States: hidden → (idle signal, device not small) shown → (its button) hidden; while
// shown, later signals are ignored unless the pause flag is set (then the fade starts over).
class AdPause : public engine::Component {
 public:
  engine::Ref<engine::ui::Canvas> _canvas;
  engine::Ref<engine::ui::InputReceiver> _raycaster;
  engine::Ref<engine::ui::PanelGroup> _group;
  engine::Ref<engine::ui::TextLabel> _header;
  engine::Ref<engine::ui::TextLabel> _desc;
  engine::Ref<engine::ui::TextLabel> _continueText;
  engine::Ref<engine::ui::Button> _continueButton;
  int _rewardValue = 0;

  void TryToShowAdPause();
  void Show();
  void Hide();
  void OnContinueButtonClick();
  void OnEnterPause() { _isPauseActive = true; }
  void OnExitPause() { _isPauseActive = false; }

  [[nodiscard]] bool IsActive() const { return _isActive; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;

 private:
  void SetUp(bool shown);

  bool _isActive = false;
  bool _isPauseActive = false;
};

}  // namespace game
