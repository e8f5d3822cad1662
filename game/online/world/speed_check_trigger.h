#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/time/routine.h"

namespace engine::ui {
class TextLabel;
}

namespace game {

// The speed trap: reads the own car's speed as it passes, keeps the best on this phone under
// "BestSpeed" and shows the reading for 3 s.
class SpeedCheckTrigger : public engine::Component {
 public:
  static constexpr const char* BestSpeedKey = "BestSpeed";
  static constexpr const char* SpeedTextTag = "SpeedCheck";
  static constexpr float ShowSeconds = 3.F;

  engine::Ref<engine::ui::TextLabel> speedText;
  float minSpeedKmh = 100.F;

  void FindSpeedText();
  // km/h to one decimal, computed in single precision; halves go to the even tenth.
  [[nodiscard]] static float RoundedKmh(float metresPerSecond);

 protected:
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Routine ClearTextAfterDelay(float delay);

  engine::RoutineHandle _clear;
};

}  // namespace game
