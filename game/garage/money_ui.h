#pragma once

#include <memory>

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

// The money header: money and cups, and a free-money button shown while a rewarded video is
// ready (looked at every second) with a shine sweeping over it. Both routines start at the first
// frame only: after a disable and enable the button keeps its last look and the shine stands.
class MoneyUI : public engine::Component {
 public:
  static constexpr const char* DollarSign = "$";
  static constexpr const char* PlusSign = "+";
  static constexpr int ShineLocation = engine::render::PropertyToID("_ShineLocation");
  static constexpr double kRewardedCheckSeconds = 1.0;

  // A free-money video was watched.
  static inline const engine::StaticEvent<int> OnAddRewardedMoney;

  engine::Ref<engine::ui::TextLabel> _moneyValue;
  engine::Ref<engine::ui::TextLabel> _cupsValue;
  engine::Ref<engine::ui::Button> _rewardedButton;
  engine::Ref<engine::ui::Image> _rewardedButtonImage;
  engine::Ref<engine::ui::TextLabel> _rewardedButtonValue;
  // False ends the button check; the button keeps its last visibility.
  bool _useRewardedOffer = true;

  void OnUpdateMoney(int value);
  void OnRewardedButtonClick();
  // The reward of a watched video: what the wallet grants per video at that moment.
  static void AddRewardedMoney();

  [[nodiscard]] float ShineEffect() const { return _shineEffect; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;

 private:
  engine::Routine RewardedButtonCheck();
  engine::Routine ShineSweep();

  std::shared_ptr<engine::render::Material> _shineMaterial;
  float _shineEffect = -0.25F;
  engine::RoutineHandle _rewardedButtonRoutine;
  engine::RoutineHandle _shineRoutine;
};

}  // namespace game
