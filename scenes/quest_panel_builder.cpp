/*
 * Lays out one row per quest under the quest screen and hands each row's mark and progress label
 * to the quest manager, which reaches them by index.
 */
#include "scenes/quest_panel_builder.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/garage/quest_manager.h"
#include "scenes/ui_builders.h"

namespace scenes {

void BuildQuestPanel(engine::World& world, engine::Object& questScreen) {
  struct Quest {
    const char* name;
    const char* textKey;
    const char* progress;  // as the scene shows it before the first count
  };
  // The position here is the index in both manager arrays: "Duels" is marks[1] and questCount[1].
  // Reordering rows changes which quest the manager updates, and a further row needs room in both
  // arrays.
  const Quest quests[] = {
      {"Key", "garage.quests.key", "0/1"},
      {"Duels", "garage.quests.duel", "0/5"},
      {"King", "garage.quests.king", "0/3"},
  };
  engine::Object& list = ui::Panel(world, &questScreen, "Quests");
  auto& manager = list.AddComponent<game::QuestManager>();
  for (std::size_t index = 0; index < std::size(quests); ++index) {
    engine::Object& row = ui::Panel(world, &list, quests[index].name);
    auto& mark = world.CreateObject("Mark", &row).AddComponent<engine::ui::Image>();
    mark.SetSprite("ui/quest_mark");
    mark.SetColor({1, 1, 1, 0.4f});
    manager.marks[index] = mark;
    ui::LocalizedLabel(world, &row, "Text", quests[index].textKey);
    manager.questCount[index] = ui::Label(world, &row, "Count", quests[index].progress);
  }
}

}  // namespace scenes
