#pragma once

#include <optional>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/static_event.h"
#include "game/garage/tuning_window.h"

namespace engine::ui {
class Button;
class Image;
class TextLabel;
}  // namespace engine::ui

namespace game {

struct CarTechSO;
struct CarTuningData;

// One upgrade: its buy button, the bar of the level reached and the next level's price.
struct TuningOptionButtonWithFiller {
  engine::Ref<engine::ui::Button> Button;
  engine::Ref<engine::ui::Image> Filler;
  engine::Ref<engine::ui::TextLabel> OptionNameText;
  engine::Ref<engine::ui::TextLabel> OptionPriceText;
};

// Performance upgrades of the car on show, one level at a time, stored in its save entry. A level
// at or above its highest shows bought out: no price is read and nothing is sold.
class UpgradeTuningWindow : public TuningWindow {
 public:
  std::vector<TuningOptionButtonWithFiller> _upgradeButtons;

  void Show() override;
  void UpdateTechData();
  void OnBuyButtonClick(int buttonNumber);

 protected:
  struct Upgrade {
    int CarTuningData::*level;
    int highest;
    // The price of level L is entry L.
    const std::vector<float>& (*prices)(const CarTechSO& tech);
  };
  UpgradeTuningWindow(const char* tag, std::vector<Upgrade> upgrades, const engine::StaticEvent<>& notEnoughMoney)
      : tag_(tag), upgrades_(std::move(upgrades)), notEnoughMoney_(notEnoughMoney) {}

  void OnEnable() override;
  void OnDisable() override;

 private:
  [[nodiscard]] CarTuningData* Entry() const;
  // The next level's price; none when the level is bought out or the car has no price for it.
  [[nodiscard]] std::optional<int> NextPrice(std::size_t upgrade) const;

  const char* tag_;
  std::vector<Upgrade> upgrades_;
  const engine::StaticEvent<>& notEnoughMoney_;
};

}  // namespace game
