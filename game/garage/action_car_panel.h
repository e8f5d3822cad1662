/*
 * Turns button presses into static events, so a listener needs no pointer to this panel:
 * CarSelectorManager adds its SetPreviousCar and SetNextCar to the two arrow events. The two bool
 * handlers take the state of each arrow from outside. The private fields hold what is needed to
 * put buttons back after a temporary change.
 */
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/static_event.h"

namespace engine {
class Object;
}
namespace engine::ui {
class Button;
}

namespace game {

// The carousel's buttons: arrows, select, buy and the three locked-car buttons. Hides the car
// buttons while tuning mode is on and gives them back as they were.
class ActionCarPanel : public engine::Component {
 public:
  // Static, so they are shared by every instance of the panel, and a listener has to remove itself
  // when it is disabled, as CarSelectorManager does.
  static inline const engine::StaticEvent<> OnSelectCarClick;
  static inline const engine::StaticEvent<> OnBuyCarClick;
  static inline const engine::StaticEvent<> OnPreviousCarClick;
  static inline const engine::StaticEvent<> OnNextCarClick;

  engine::Ref<engine::Object> _selectedPanel;
  engine::Ref<engine::ui::Button> _selectCarButton;
  engine::Ref<engine::ui::Button> _buyCarButton;
  engine::Ref<engine::ui::Button> _buyCarButtonKey;
  engine::Ref<engine::ui::Button> _buyCarButtonQuest;
  engine::Ref<engine::ui::Button> _buyCarButtonXP;
  engine::Ref<engine::ui::Button> _previousButton;
  engine::Ref<engine::ui::Button> _nextButton;
  engine::Ref<engine::Object> questScreen;
  engine::Ref<engine::Object> xpScreen;

  void OnSelectCarClicked();
  void OnBuyCarClicked();
  void OnBuyCarClickedKey();
  void OnBuyCarClickedQuest();
  void OnBuyCarClickedXP();
  void OnPreviousCarClicked();
  void OnNextCarClicked();
  void OnOpenTuningMenu();
  void OnCloseTuningMenu();
  void OnChangeNextButtonState(bool state);
  void OnChangePreviousButtonState(bool state);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;

 private:
  void Punch(engine::ui::Button& button);
  void Nudge(engine::ui::Button& button, float from, float by);

  float _previousButtonDefaultX = 0;
  float _nextButtonDefaultX = 0;
  // All start as true, so a restore that came before any save would read the buttons as visible.
  bool _wasNextCarButtonActive = true;
  bool _wasPrevCarButtonActive = true;
  bool _wasSelectedPanelActive = true;
  bool _wasSelectButtonActive = true;
  bool _wasBuyButtonActive = true;
};

}  // namespace game
