/*
 * Turns clicks on the garage's car buttons into events and short tweens, and hides the main
 * controls while the tuning menu is open. Select, buy, previous and next raise an event for others
 * to act on, while the quest and XP buttons only open a screen. CarSelectorManager's events switch
 * the two arrow buttons on and off. Opening the tuning menu records which controls were active and
 * closing it restores them from that record, so a close relies on the open before it.
 */
#include "game/garage/action_car_panel.h"

#include "engine/core/object.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "game/garage/car_selector_manager.h"
#include "game/garage/tuning_canvas.h"

namespace game {

namespace {

constexpr double kPunchSeconds = 0.2;
constexpr float kPunchScale = 1.05F;
// A distance along local x; the caller gives it its sign.
constexpr float kNudge = 20.F;

// A missing button reads as inactive, so the tuning menu code can record its state without a test
// of its own.
bool ActiveSelf(const engine::Ref<engine::ui::Button>& button) { return button && button->GetObject().ActiveSelf(); }

void SetActive(const engine::Ref<engine::ui::Button>& button, bool active) {
  if (button) button->GetObject().SetActive(active);
}

void StopTweens(const engine::Ref<engine::ui::Button>& button) {
  if (button) engine::tween::Tweens::Current().Kill(button->GetTransform());
}

}  // namespace

void ActionCarPanel::OnStart() {
  // The resting x that each nudge starts from and returns to. It has to be read while the button
  // is at rest: a value taken in the middle of a nudge would become the new resting place.
  if (_previousButton) _previousButtonDefaultX = _previousButton->GetTransform().LocalPosition().x;
  if (_nextButton) _nextButtonDefaultX = _nextButton->GetTransform().LocalPosition().x;
}

// Every listener added here is removed in OnDisable. A new one needs both halves, or it would
// still be called while the panel is disabled and be added again at the next enable.
void ActionCarPanel::OnEnable() {
  if (_selectCarButton) _selectCarButton->onClick.AddListener(this, &ActionCarPanel::OnSelectCarClicked);
  if (_buyCarButton) _buyCarButton->onClick.AddListener(this, &ActionCarPanel::OnBuyCarClicked);
  if (_buyCarButtonKey) _buyCarButtonKey->onClick.AddListener(this, &ActionCarPanel::OnBuyCarClickedKey);
  if (_buyCarButtonQuest) _buyCarButtonQuest->onClick.AddListener(this, &ActionCarPanel::OnBuyCarClickedQuest);
  if (_buyCarButtonXP) _buyCarButtonXP->onClick.AddListener(this, &ActionCarPanel::OnBuyCarClickedXP);
  if (_previousButton) _previousButton->onClick.AddListener(this, &ActionCarPanel::OnPreviousCarClicked);
  if (_nextButton) _nextButton->onClick.AddListener(this, &ActionCarPanel::OnNextCarClicked);
  TuningCanvas::OnEnterTuningMode.Add(this, &ActionCarPanel::OnOpenTuningMenu);
  TuningCanvas::OnExitTuningMode.Add(this, &ActionCarPanel::OnCloseTuningMenu);
  CarSelectorManager::OnChangeNextCarButtonState.Add(this, &ActionCarPanel::OnChangeNextButtonState);
  CarSelectorManager::OnChangePreviousCarButtonState.Add(this, &ActionCarPanel::OnChangePreviousButtonState);
}

void ActionCarPanel::OnDisable() {
  if (_selectCarButton) _selectCarButton->onClick.RemoveListener(this, &ActionCarPanel::OnSelectCarClicked);
  if (_buyCarButton) _buyCarButton->onClick.RemoveListener(this, &ActionCarPanel::OnBuyCarClicked);
  if (_buyCarButtonKey) _buyCarButtonKey->onClick.RemoveListener(this, &ActionCarPanel::OnBuyCarClickedKey);
  if (_buyCarButtonQuest) _buyCarButtonQuest->onClick.RemoveListener(this, &ActionCarPanel::OnBuyCarClickedQuest);
  if (_buyCarButtonXP) _buyCarButtonXP->onClick.RemoveListener(this, &ActionCarPanel::OnBuyCarClickedXP);
  if (_previousButton) _previousButton->onClick.RemoveListener(this, &ActionCarPanel::OnPreviousCarClicked);
  if (_nextButton) _nextButton->onClick.RemoveListener(this, &ActionCarPanel::OnNextCarClicked);
  // These four events are static and do not go away with the panel, so a subscription left behind
  // would still point at it after its end.
  TuningCanvas::OnEnterTuningMode.Remove(this, &ActionCarPanel::OnOpenTuningMenu);
  TuningCanvas::OnExitTuningMode.Remove(this, &ActionCarPanel::OnCloseTuningMenu);
  CarSelectorManager::OnChangeNextCarButtonState.Remove(this, &ActionCarPanel::OnChangeNextButtonState);
  CarSelectorManager::OnChangePreviousCarButtonState.Remove(this, &ActionCarPanel::OnChangePreviousButtonState);
}

void ActionCarPanel::Punch(engine::ui::Button& button) {
  engine::Transform& transform = button.GetTransform();
  // Drops any tween on this transform, a nudge as well as a punch, so repeated clicks do not
  // stack.
  engine::tween::Tweens::Current().Kill(transform);
  // The second half starts from a callback 0.2 seconds later, when the button may no longer exist;
  // the Ref lets the callback find that out.
  const engine::Ref<engine::ui::Button> ref(button);
  engine::tween::ScaleTo(transform, kPunchScale, kPunchSeconds).OnComplete([ref] {
    if (ref) engine::tween::ScaleTo(ref->GetTransform(), 1.F, kPunchSeconds);
  });
}

// Moves the button out and back, 0.2 seconds each way. Both targets come from the resting x and
// not from the current position, so fast clicks cannot make the button drift: with a rest at 100
// and a nudge of 20 it heads for 120 and returns to 100, even when the click caught it at 110.
void ActionCarPanel::Nudge(engine::ui::Button& button, float from, float by) {
  engine::Transform& transform = button.GetTransform();
  engine::tween::Tweens::Current().Kill(transform);
  const engine::Ref<engine::ui::Button> ref(button);
  engine::tween::LocalMoveXTo(transform, from + by, kPunchSeconds).OnComplete([ref, from] {
    if (ref) engine::tween::LocalMoveXTo(ref->GetTransform(), from, kPunchSeconds);
  });
}

void ActionCarPanel::OnSelectCarClicked() {
  OnSelectCarClick.Raise();
  if (_selectCarButton) Punch(*_selectCarButton);
}

void ActionCarPanel::OnBuyCarClicked() {
  OnBuyCarClick.Raise();
  if (_buyCarButton) Punch(*_buyCarButton);
}

void ActionCarPanel::OnBuyCarClickedKey() {}

void ActionCarPanel::OnBuyCarClickedQuest() {
  if (questScreen) questScreen->SetActive(true);
}

void ActionCarPanel::OnBuyCarClickedXP() {
  if (xpScreen) xpScreen->SetActive(true);
}

void ActionCarPanel::OnPreviousCarClicked() {
  // The negative distance sends this button towards lower x, the opposite way to the next button.
  if (_previousButton) Nudge(*_previousButton, _previousButtonDefaultX, -kNudge);
  OnPreviousCarClick.Raise();
}

void ActionCarPanel::OnNextCarClicked() {
  if (_nextButton) Nudge(*_nextButton, _nextButtonDefaultX, kNudge);
  OnNextCarClick.Raise();
}

void ActionCarPanel::OnOpenTuningMenu() {
  // The states are recorded before anything is hidden; after the SetActive calls below, all five
  // flags would read false and closing the menu would bring nothing back.
  _wasNextCarButtonActive = ActiveSelf(_nextButton);
  _wasPrevCarButtonActive = ActiveSelf(_previousButton);
  _wasSelectedPanelActive = _selectedPanel && _selectedPanel->ActiveSelf();
  _wasSelectButtonActive = ActiveSelf(_selectCarButton);
  _wasBuyButtonActive = ActiveSelf(_buyCarButton);
  // Stopped before the buttons are hidden, so that no punch or nudge goes on moving a button that
  // is out of sight.
  StopTweens(_selectCarButton);
  StopTweens(_buyCarButton);
  StopTweens(_nextButton);
  StopTweens(_previousButton);
  SetActive(_nextButton, false);
  SetActive(_previousButton, false);
  if (_selectedPanel) _selectedPanel->SetActive(false);
  SetActive(_selectCarButton, false);
  SetActive(_buyCarButton, false);
}

void ActionCarPanel::OnCloseTuningMenu() {
  // A control that was already hidden when the menu opened stays hidden: a car that showed only
  // the buy button gets that one back and not the select button.
  SetActive(_nextButton, _wasNextCarButtonActive);
  SetActive(_previousButton, _wasPrevCarButtonActive);
  if (_selectedPanel) _selectedPanel->SetActive(_wasSelectedPanelActive);
  SetActive(_selectCarButton, _wasSelectButtonActive);
  SetActive(_buyCarButton, _wasBuyButtonActive);
}

// What is set here is also what OnOpenTuningMenu will record for the arrow when the menu next
// opens.
void ActionCarPanel::OnChangeNextButtonState(bool state) { SetActive(_nextButton, state); }

void ActionCarPanel::OnChangePreviousButtonState(bool state) { SetActive(_previousButton, state); }

}  // namespace game
