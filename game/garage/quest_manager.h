#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Image;
class TextLabel;
}  // namespace engine::ui

namespace game {

// The garage's quests panel: each time it is shown it writes the three quests' progress (the key,
// duel wins with the VOLGA, King wins with the Damas) and, once all three are done, grants the
// quest car's key. It keeps nothing; the counters live in the preferences.
class QuestManager : public engine::Component {
 public:
  static constexpr const char* QuestKey = "ch";
  static constexpr const char* QuestCar = "Chiron";

  std::array<engine::Ref<engine::ui::Image>, 3> marks;
  std::array<engine::Ref<engine::ui::TextLabel>, 3> questCount;

 protected:
  void OnEnable() override;
};

}  // namespace game
