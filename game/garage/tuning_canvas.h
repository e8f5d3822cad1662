#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/static_event.h"

namespace engine::ui {
class Button;
class PanelGroup;
}  // namespace engine::ui

namespace game {

// Tuning mode, on from the enter button to the close button: the category bar fades in and the
// categories the selected car has no parts for grey out; on leaving, every tuning window hides.
class TuningCanvas : public engine::Component {
 public:
  static inline const engine::StaticEvent<> OnEnterTuningMode;
  static inline const engine::StaticEvent<> OnExitTuningMode;

  engine::Ref<engine::ui::Button> _tuningEnterButton;
  engine::Ref<engine::ui::Button> _tuningCloseButton;
  engine::Ref<engine::ui::PanelGroup> _tuningCategoriesGroup;

  void OnEnterTuningClick();
  void OnExitTuningClick();
  void OnShowNotBuyedCar();
  void OnShowBuyedCar();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
