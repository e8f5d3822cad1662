/*
 * Turns the play button's click into a static event, so listeners need no reference to this
 * component, and switches the play and quest buttons with tuning mode. The subscriptions last from
 * enabling to disabling.
 */
#include "game/garage/main_scene_ui.h"

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "game/core/secure_car_keys_manager.h"
#include "game/garage/tuning_canvas.h"

namespace game {

void MainSceneUI::OnEnable() {
  if (_playButton) _playButton->onClick.AddListener(this, &MainSceneUI::OnPlayButtonClick);
  TuningCanvas::OnEnterTuningMode.Add(this, &MainSceneUI::OnEnterTuning);
  TuningCanvas::OnExitTuningMode.Add(this, &MainSceneUI::OnExitTuning);
  // Only ever hides: while the car is locked the button keeps the state it had.
  // ShowQuestButtonWhileLocked sets it both ways.
  if (_questButton && SecureCarKeysManager::HasCarKey(QuestRewardCar)) _questButton->SetActive(false);
}

void MainSceneUI::OnDisable() {
  if (_playButton) _playButton->onClick.RemoveListener(this, &MainSceneUI::OnPlayButtonClick);
  TuningCanvas::OnEnterTuningMode.Remove(this, &MainSceneUI::OnEnterTuning);
  TuningCanvas::OnExitTuningMode.Remove(this, &MainSceneUI::OnExitTuning);
}

void MainSceneUI::OnPlayButtonClick() { OnPlayButtonClicked.Raise(); }

void MainSceneUI::OnEnterTuning() {
  if (_playButton) _playButton->GetObject().SetActive(false);
  if (_questButton) _questButton->SetActive(false);
}

void MainSceneUI::OnExitTuning() {
  if (_playButton) _playButton->GetObject().SetActive(true);
  // The key is looked up again because the car may have been unlocked since this component was
  // enabled.
  ShowQuestButtonWhileLocked();
}

void MainSceneUI::ShowQuestButtonWhileLocked() {
  if (_questButton) _questButton->SetActive(!SecureCarKeysManager::HasCarKey(QuestRewardCar));
}

}  // namespace game
