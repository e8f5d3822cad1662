#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/static_event.h"
#include "engine/render/property_sheet.h"
#include "engine/time/routine.h"

namespace engine::render {
class Material;
}
namespace engine::ui {
class Button;
class Image;
class TextLabel;
}  // namespace engine::ui

namespace game {

// The money shop's free-money tile: a rewarded video for the wallet's per-video amount, with a
// shine over its button that starts afresh at each show.
class ShopMoneyPanel : public engine::Component {
 public:
  static constexpr int ShineLocation = engine::render::PropertyToID("_ShineLocation");

  // A free-money video was watched.
  static inline const engine::StaticEvent<int> OnAddRewardedMoney;

  std::string _placementLocalName;
  engine::Ref<engine::ui::Button> _buyButton;
  engine::Ref<engine::ui::Image> _buyButtonImage;
  engine::Ref<engine::ui::TextLabel> _placementNameText;
  engine::Ref<engine::ui::TextLabel> _placementAmountText;
  engine::Ref<engine::ui::TextLabel> _buyButtonText;

  void Show();
  void Hide();
  // Title, button text and amount, in the current language and at the current amount.
  void Initialize();
  void OnBuyButtonClick();
  static void AddRewardedMoney();

  [[nodiscard]] bool IsShining() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;

 private:
  engine::Routine ShineSweep();

  std::shared_ptr<engine::render::Material> _shineMaterial;
  float _shineEffect = -0.25F;
  engine::RoutineHandle _shineRoutine;
};

}  // namespace game
