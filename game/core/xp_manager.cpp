#include "game/core/xp_manager.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include <fmt/format.h>

#include "game/core/iap_system.h"
#include "game/core/player_prefs_manager.h"
#include "game/core/secure_car_keys_manager.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/saturating_add.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "services/storage/storage.h"

namespace game {
namespace {

// A step pays either money or a car key.
struct StepReward {
  int money = 0;
  const char* car = nullptr;
};

constexpr std::array<StepReward, 25> kStepRewards = {{
    {1000}, {2500}, {3500}, {5000}, {0, "Escalade"},        //
    {6000}, {7000}, {8500}, {10000}, {0, "Challenger SRT"},  //
    {5000}, {6500}, {7000}, {8000}, {0, "BYD Song"},         //
    {5000}, {6500}, {8500}, {10000}, {0, "Gallardo"},        //
    {5500}, {7000}, {8500}, {10000}, {0, "488 Pista"},       //
}};

services::Preferences& Prefs() { return services::Storage::Current().Prefs(); }

// A stored counter outside its range (an older or tampered install) reads as the nearest bound.
int ReadXP() { return std::clamp(PlayerPrefsManager::GetInt(XPManager::XPKey, 0), 0, XPManager::MaxXP); }

// ⌈max ÷ step⌉, none without a positive step or ceiling.
int StepCount(int maxExperience, int milestoneStep) {
  if (milestoneStep <= 0 || maxExperience <= 0) return 0;
  return static_cast<int>((std::int64_t{maxExperience} + milestoneStep - 1) / milestoneStep);
}

}  // namespace

void XPManager::AddXP(int amount) {
  if (amount < 0) {
    engine::LogWarning(fmt::format("[XPManager] Negative experience refused: {0}", amount));
    return;
  }
  const int xp = ReadXP();
  const int total = std::min(MaxXP, engine::SaturatingAdd(xp, amount));
  PlayerPrefsManager::SaveInt(XPKey, total);
  Prefs().Save();
  XPChanged.Raise();
}

std::string XPManager::LevelKey(int step) { return LevelKeyPrefix + std::to_string(step); }

void XPManager::RefreshUI() {
  UpdateFillImage();
  CheckAwardMilestone();
}

bool XPManager::GiveRewardForStep(int step) {
  if (step < 1 || step > static_cast<int>(kStepRewards.size())) return true;  // nothing to hand out
  const StepReward& reward = kStepRewards[static_cast<std::size_t>(step - 1)];
  if (reward.car != nullptr) {
    // A key that did not reach the disk leaves the step unpaid, so it is granted again later.
    if (!SecureCarKeysManager::SetCarKey(reward.car, 1)) {
      engine::LogWarning(fmt::format("[XPManager] The key of step {0} was not stored: the step stays unpaid", step));
      return false;
    }
    if (rewardCarPopup) rewardCarPopup->SetActive(true);
    return true;
  }
  IAPSystem* wallet = IAPSystem::Instance();
  if (wallet == nullptr) {
    engine::LogWarning(fmt::format("[XPManager] No wallet: step {0} stays unpaid until the next refresh", step));
    return false;
  }
  // Like the key: money that did not reach the disk leaves the step unpaid (the wallet took none).
  if (!wallet->Earn(reward.money)) {
    engine::LogWarning(fmt::format("[XPManager] The money of step {0} was not stored: the step stays unpaid", step));
    return false;
  }
  if (rewardMoneyText) rewardMoneyText->SetText(fmt::format("+{}", reward.money));
  if (rewardMoneyPopup) rewardMoneyPopup->SetActive(true);
  return true;
}

void XPManager::OnEnable() {
  XPChanged.Add(this, &XPManager::RefreshUI);
  RefreshUI();
}

void XPManager::OnDisable() { XPChanged.Remove(this, &XPManager::RefreshUI); }

void XPManager::UpdateFillImage() {
  currentExperience = ReadXP();
  if (!experienceFillImage) return;
  if (_xpCount) _xpCount->SetText(fmt::format("{} XP", currentExperience));
  // A bar without a ceiling counts as full rather than dividing by nothing.
  const float fill = maxExperience > 0 ? static_cast<float>(currentExperience) / static_cast<float>(maxExperience) : 1.f;
  experienceFillImage->SetFillAmount(std::clamp(fill, 0.f, 1.f));
}

void XPManager::CheckAwardMilestone() {
  currentExperience = ReadXP();
  const int markCount = static_cast<int>(marks.size());
  const int steps = StepCount(maxExperience, milestoneStep);
  for (int step = 1; step <= steps; ++step) {
    if (currentExperience < std::int64_t{step} * milestoneStep) {
      ColorMark(step - 1, greyColor);
      continue;
    }
    PayStepOnce(step);
    if (step - 1 < markCount) {
      ColorMark(step - 1, greenColor);
    } else {
      ColorLastMark(greenColor);
    }
  }
  // A ceiling that is no whole number of steps: the last step pays once the counter reaches it.
  const bool full = currentExperience >= maxExperience;
  if (full && steps > 0) PayStepOnce(steps);

  if (markCount == 0) return;
  if (full || (steps > markCount && currentExperience >= std::int64_t{markCount} * milestoneStep)) {
    ColorLastMark(greenColor);
  }
}

void XPManager::PayStepOnce(int step) {
  const std::string key = LevelKey(step);
  if (Prefs().HasKey(key)) return;
  if (!GiveRewardForStep(step)) return;
  // Flushed with the reward: a process killed after this frame must not pay the step again.
  PlayerPrefsManager::SaveInt(key, 1);
  Prefs().Save();
}

void XPManager::ColorMark(int index, const engine::Color& color) {
  if (index < 0 || index >= static_cast<int>(marks.size())) return;
  if (engine::ui::Image* mark = marks[static_cast<std::size_t>(index)].Get()) mark->SetColor(color);
}

void XPManager::ColorLastMark(const engine::Color& color) { ColorMark(static_cast<int>(marks.size()) - 1, color); }

}  // namespace game
