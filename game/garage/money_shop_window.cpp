/*
 * Subscribes one window to the out-of-money events of the car selector and the tuning windows, so
 * a refused purchase in that list opens the shop without its seller knowing this class. Enabling
 * and disabling both go through Listen, which keeps subscriptions and removals paired. A refusal
 * leads to Show, and the close button to Hide.
 */
#include "game/garage/money_shop_window.h"

#include "engine/core/world.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/panel_group.h"
#include "game/garage/antennas_tuning_window.h"
#include "game/garage/car_selector_manager.h"
#include "game/garage/control_tuning_window.h"
#include "game/garage/engine_tuning_window.h"
#include "game/garage/flashlight_tuning_window.h"
#include "game/garage/honks_tuning_window.h"
#include "game/garage/paint_tuning_window.h"
#include "game/garage/shop_money_panel.h"
#include "game/garage/spoilers_tuning_window.h"
#include "game/garage/stickers_tuning_window.h"
#include "game/garage/suspension_tuning_window.h"
#include "game/garage/wheels_color_tuning_window.h"
#include "game/garage/wheels_form_tuning_window.h"
#include "game/garage/wheels_size_tuning_window.h"
#include "game/garage/window_paint_tuning_window.h"

namespace game {

namespace {

// Every purchase in the garage that can fail for lack of money.
constexpr const engine::StaticEvent<>* kNotEnoughMoney[] = {
    &CarSelectorManager::OnNotEnoughMoney,    &EngineTuningWindow::OnNotEnoughMoney,
    &ControlTuningWindow::OnNotEnoughMoney,   &SpoilersTuningWindow::OnNotEnoughMoney,
    &StickersTuningWindow::OnNotEnoughMoney,  &AntennasTuningWindow::OnNotEnoughMoney,
    &FlashlightTuningWindow::OnNotEnoughMoney, &HonksTuningWindow::OnNotEnoughMoney,
    &WheelsFormTuningWindow::OnNotEnoughMoney, &WheelsSizeTuningWindow::OnNotEnoughMoney,
    &WheelsColorTuningWindow::OnNotEnoughMoney, &PaintTuningWindow::OnNotEnoughMoney,
    &WindowPaintTuningWindow::OnNotEnoughMoney, &SuspensionTuningWindow::OnNotEnoughMoney,
};

}  // namespace

void MoneyShopWindow::OnEnable() { Listen(true); }

void MoneyShopWindow::OnDisable() { Listen(false); }

// One walk over the table serves both directions, so an event added there is also removed; the
// refusals of a window left out of it do not open the shop.
void MoneyShopWindow::Listen(bool on) {
  for (const engine::StaticEvent<>* event : kNotEnoughMoney) {
    if (on) {
      event->Add(this, &MoneyShopWindow::Show);
    } else {
      event->Remove(this, &MoneyShopWindow::Show);
    }
  }
  // The events are handled before this exit, so a window without a close button still opens on a
  // refusal.
  if (!_closeButton) return;
  if (on) {
    _closeButton->onClick.AddListener(this, &MoneyShopWindow::OnCloseButtonClick);
  } else {
    _closeButton->onClick.RemoveListener(this, &MoneyShopWindow::OnCloseButtonClick);
  }
}

// Each part is optional: the panels are told to show even when there is no canvas group to fade.
void MoneyShopWindow::Show() {
  if (_canvasGroup) engine::tween::FadeIn(*_canvasGroup, kFadeSeconds);
  for (const auto& panel : _panels) {
    if (panel) panel->Show();
  }
}

// Fades the group only; the panels get no call here.
void MoneyShopWindow::Hide() {
  if (_canvasGroup) engine::tween::FadeOut(*_canvasGroup, kFadeSeconds);
}

void MoneyShopWindow::OnCloseButtonClick() { Hide(); }

}  // namespace game
