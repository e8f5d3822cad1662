/*
 * Rebuilds the quests panel at each enabling: it reads a completion flag for each of three quests,
 * writes the matching count and mark, then grants the car key if all three held. The flags are
 * only read here, and they alone decide completion. A finished quest shows a fixed full count, so
 * its win counter is no longer read.
 */
#include "game/garage/quest_manager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/core/player_prefs_manager.h"
#include "game/core/secure_car_keys_manager.h"
#include "services/storage/storage.h"

namespace game {

namespace {

constexpr glm::vec4 kDone{0.64705884f, 1, 0, 1};

// An unfinished quest's mark keeps the colour it has; a mark or label that is not set is skipped.
void Show(const engine::Ref<engine::ui::Image>& mark, const engine::Ref<engine::ui::TextLabel>& count, bool done,
          const std::string& text) {
  if (done && mark) mark->SetColor(kDone);
  if (count) count->SetText(text);
}

}  // namespace

void QuestManager::OnEnable() {
  const services::Preferences& prefs = services::Storage::Of(GetWorld()).Prefs();
  const bool keyFound = SecureCarKeysManager::HasKey(QuestKey);
  if (keyFound) Show(marks[0], questCount[0], true, "1/1");

  const bool duelsDone = prefs.HasKey("questCompleted_2");
  if (duelsDone) {
    Show(marks[1], questCount[1], true, "5/5");
  } else {
    // With no counter stored this reads 0, giving "0/5". Five wins without the flag give "5/5"
    // with the mark still uncoloured.
    const int wins = PlayerPrefsManager::GetInt("VolgaWins", 0);
    engine::LogInfo("VolgaWins " + std::to_string(wins));
    Show(marks[1], questCount[1], false, std::to_string(wins) + "/5");
  }

  const bool kingDone = prefs.HasKey("questCompleted_3");
  if (kingDone) {
    Show(marks[2], questCount[2], true, "3/3");
  } else {
    Show(marks[2], questCount[2], false, std::to_string(PlayerPrefsManager::GetInt("DamasWins", 0)) + "/3");
  }

  // Granted again at every showing; setting a key it already holds changes nothing.
  if (keyFound && duelsDone && kingDone) SecureCarKeysManager::SetCarKey(QuestCar, 1);
}

}  // namespace game
