#pragma once

#include <glm/vec4.hpp>

#include "engine/core/color.h"
#include "engine/core/ref.h"
#include "engine/core/static_event.h"
#include "game/garage/tuning_window.h"

namespace engine::ui {
class Button;
class ColorPicker;
class Slider;
class TextLabel;
}  // namespace engine::ui

namespace game {

struct CarInfo;
struct CarTuningSO;

// Body paint and window tint: a picker and two sliders preview for free, the save charges one
// price and keeps the values; every hide shows the stored ones again.
class PaintingTuningWindow : public TuningWindow {
 public:
  using PaintEvent = engine::StaticEvent<const engine::Color&, float, float>;

  engine::Ref<engine::ui::Button> _saveButton;
  engine::Ref<engine::ui::TextLabel> _saveButtonPrice;
  engine::Ref<engine::ui::ColorPicker> _picker;
  engine::Ref<engine::ui::Slider> _smoothnessSlider;
  engine::Ref<engine::ui::Slider> _metallicSlider;
  int _savePrice = 0;

  void Show() override;
  void Hide() override;
  void OnSaveButtonClick();
  void OnColorPickerChanged(glm::vec4 color);
  void OnSmoothnessSliderChanged(float value);
  void OnMetallicSliderChanged(float value);

 protected:
  struct Part {
    const char* tag;
    int CarTuningSO::*price;
    engine::Color CarInfo::*color;
    float CarInfo::*smoothness;
    float CarInfo::*metallic;
    const PaintEvent* preview;
    const PaintEvent* save;
    const engine::StaticEvent<>* clear;
    const engine::StaticEvent<>* notEnoughMoney;
  };
  explicit PaintingTuningWindow(Part part) : part_(part) {}

  void OnEnable() override;
  void OnDisable() override;
  void RestoreStoredLook() override { part_.clear->Raise(); }

 private:
  void RaisePreview();
  [[nodiscard]] engine::Color PickerColor() const;
  [[nodiscard]] float Smoothness() const;
  [[nodiscard]] float Metallic() const;

  Part part_;
};

}  // namespace game
