#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Button;
class PanelGroup;
}  // namespace engine::ui

namespace game {

class ShopMoneyPanel;

// The money shop: fades in whenever a purchase in the garage fails for lack of money, and out by
// its close button. It stays enabled, so it hears every refusal for the whole garage scene.
class MoneyShopWindow : public engine::Component {
 public:
  static constexpr double kFadeSeconds = 0.2;

  engine::Ref<engine::ui::PanelGroup> _canvasGroup;
  std::vector<engine::Ref<ShopMoneyPanel>> _panels;
  engine::Ref<engine::ui::Button> _closeButton;

  void Show();
  void Hide();
  void OnCloseButtonClick();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Listen(bool on);
};

}  // namespace game
