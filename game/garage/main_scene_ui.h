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

// The garage's play and quest buttons. Both hide while tuning mode is on; the quest button hides
// for good once the quests' reward car is unlocked (checked on enabling and on leaving tuning).
class MainSceneUI : public engine::Component {
 public:
  // The quests' reward car.
  static constexpr const char* QuestRewardCar = "Chiron";

  static inline const engine::StaticEvent<> OnPlayButtonClicked;

  engine::Ref<engine::Object> _actionButtonsContainer;
  engine::Ref<engine::Object> _questButton;
  engine::Ref<engine::ui::Button> _playButton;

  void OnPlayButtonClick();
  void OnEnterTuning();
  void OnExitTuning();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowQuestButtonWhileLocked();
};

}  // namespace game
