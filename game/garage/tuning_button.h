#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/static_event.h"

namespace engine::ui {
class Button;
class TextLabel;
}  // namespace engine::ui

namespace game {

enum class TuningTypes { Suspension = 0, Color = 1, Tuning = 2, Number = 3, None = 4 };

// A category button that asks for an interstitial of its own kind; usable only while the car on
// show is.
class TuningButton : public engine::Component {
 public:
  static inline const engine::StaticEvent<TuningTypes> OnTuningButtonClicked;

  TuningTypes _type = TuningTypes::None;
  engine::Ref<engine::ui::Button> _button;
  engine::Ref<engine::ui::TextLabel> _accessClosedText;

  virtual void OnTuningButtonClick();
  void EnableTuningButton();
  void DisableTuningButton();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
