#pragma once

#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/static_event.h"

namespace engine {
class Object;
namespace ui {
class Image;
class TextLabel;
}  // namespace ui
}  // namespace engine

namespace game {

// Experience points and their milestones. The counter lives in the preferences and grows from
// anywhere through AddXP; the bar component shows it and pays every reached milestone once, when
// it is enabled and after every AddXP while it lives.
class XPManager : public engine::Component {
 public:
  static constexpr const char* XPKey = "XP";
  // Followed by the step number; present once that step has paid.
  static constexpr const char* LevelKeyPrefix = "xp_level_";
  // The counter's ceiling, whatever bar shows it.
  static constexpr int MaxXP = 25000;

  // Raised after every accepted AddXP.
  static inline const engine::StaticEvent<> XPChanged;

  // Adds to the counter up to MaxXP, dropping the surplus, and flushes it. A negative amount is
  // refused with a warning and changes nothing.
  static void AddXP(int amount);
  // "xp_level_7"
  [[nodiscard]] static std::string LevelKey(int step);

  // Set with the scene.
  int maxExperience = MaxXP;
  int milestoneStep = 1000;
  engine::Ref<engine::ui::Image> experienceFillImage;
  engine::Ref<engine::ui::TextLabel> _xpCount;
  // One per milestone, in step order; a bar may carry fewer.
  std::vector<engine::Ref<engine::ui::Image>> marks;
  engine::Color greenColor{0.f, 0.8f, 0.f, 1.f};
  engine::Color greyColor{0.5f, 0.5f, 0.5f, 1.f};
  engine::Ref<engine::Object> rewardMoneyPopup;
  engine::Ref<engine::Object> rewardCarPopup;
  engine::Ref<engine::ui::TextLabel> rewardMoneyText;

  // Last value read from the counter.
  int currentExperience = 0;

  void RefreshUI();
  // Hands out one step's reward; false when it could not be handed out now (no wallet, or the key
  // or the money not stored on disk), so the step stays unpaid for a later refresh.
  bool GiveRewardForStep(int step);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void UpdateFillImage();
  void CheckAwardMilestone();
  // Pays a reached step unless it has paid already.
  void PayStepOnce(int step);
  void ColorMark(int index, const engine::Color& color);
  void ColorLastMark(const engine::Color& color);
};

}  // namespace game
