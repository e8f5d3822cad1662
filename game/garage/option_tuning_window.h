#pragma once

#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "game/garage/tuning_window.h"

namespace engine::ui {
class Button;
class Image;
class TextLabel;
}  // namespace engine::ui

namespace game {

struct CarTuningData;
struct CarTuningSO;

// One option of a part.
struct TuningOptionButtonWithPrice {
  engine::Ref<engine::ui::Button> Button;
  engine::Ref<engine::ui::Image> Choosen;
  engine::Ref<engine::ui::TextLabel> OptionNameText;
  engine::Ref<engine::ui::TextLabel> OptionPriceText;
};

// The family of windows that choose one option of a part: a click previews it, buy pays for it once
// per car and option, take applies an owned one. Option i is button i, price i of the part in the
// car's tuning record and ownership flag i in its save entry; an option without both is never
// shown, priced or sold.
class OptionTuningWindow : public TuningWindow {
 public:
  std::vector<TuningOptionButtonWithPrice> _formButtons;
  engine::Ref<engine::ui::Button> _takeButton;
  engine::Ref<engine::ui::Button> _buyButton;
  engine::Ref<engine::ui::TextLabel> _buyButtonPriceText;

  void Show() override;
  void LoadCurrentIndex() override;
  void Hide() override;
  void OnOptionButtonClick(int optionNumber);
  void OnTakeButtonClick();
  void OnBuyButtonClick();
  void SaveCurrentIndex();

  [[nodiscard]] int CurrentIndex() const { return _currentIndex; }

 protected:
  // What sets one member of the family apart.
  struct Part {
    const char* tag;
    std::vector<int> CarTuningSO::*prices;
    std::vector<bool> CarTuningData::*flags;
    std::string_view suffix;
    // A click on the current option previews it again (the horn).
    bool replaysCurrent = false;
    // A refused purchase previews nothing (the horn, the wheel model).
    bool refusalStops = false;
  };

  explicit OptionTuningWindow(Part part) : part_(part) {}

  void OnEnable() override;
  void OnDisable() override;
  void RestoreStoredLook() override;

  // Puts option `index` on the car at once, free of charge.
  virtual void Preview(int index) = 0;
  // The applied option into the car's record and on the car.
  virtual void ApplyToCar(CarManager& car, int index) = 0;
  virtual void RaiseNotEnoughMoney() = 0;
  // After take has applied an owned option.
  virtual void OnTaken(int /*index*/) {}

  int _currentIndex = 0;

 private:
  // Options with both a price and an ownership flag.
  [[nodiscard]] int OptionCount() const;
  [[nodiscard]] bool IsOption(int index) const;
  [[nodiscard]] bool Owned(int index) const;
  [[nodiscard]] int PriceOf(int index) const;
  void MarkApplied();
  void SetShown(const engine::Ref<engine::ui::Button>& button, bool shown);

  Part part_;
};

}  // namespace game
