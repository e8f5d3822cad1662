#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Button;
class Image;
class PanelGroup;
class TextLabel;
}  // namespace engine::ui
namespace engine::vehicle {
class CarController;
}

namespace game {

class CarManager;
class TuningWindow;

// One category entry of a panel.
struct TuningCategoryButton {
  engine::Ref<engine::ui::Button> Button;
  engine::Ref<engine::ui::Image> Choosen;
  engine::Ref<engine::ui::TextLabel> ClosedText;
  bool IsClosed = true;
  engine::Ref<TuningWindow> CategoryWindow;
  engine::Ref<engine::ui::Image> Icon;
};

// Base of every tuning panel. Closed, or open from a show that found the car on show until the
// next hide. A window that stops showing (hidden, disabled while open, tuning mode over) gives
// the car back its stored look, and one shown while open does so first.
class TuningWindow : public engine::Component {
 public:
  engine::Ref<engine::ui::PanelGroup> _canvasGroup;
  std::vector<TuningCategoryButton> _categoryButtons;

  virtual void Show();
  virtual void LoadCurrentIndex() {}
  virtual void Hide();
  virtual void OnCategoryButtonClick(int /*buttonNumber*/) {}
  virtual void Initialize();

  [[nodiscard]] bool IsOpen() const { return _isOpen; }

 protected:
  void OnStart() override { Initialize(); }
  void OnEnable() override;
  void OnDisable() override;

  // The base show: false, with the window hidden, when there is no car on show or it has no car
  // component; the window's own steps follow only after true.
  bool ShowBase();
  // Puts the stored look back on the car of the last show; the windows that preview override it.
  virtual void RestoreStoredLook() {}
  // The car of the last show, when both it and its car component are still there.
  [[nodiscard]] bool HasCar() const;

  engine::Ref<engine::vehicle::CarController> _vehicle;
  engine::Ref<CarManager> _carManager;
  bool _isOpen = false;
};

}  // namespace game
