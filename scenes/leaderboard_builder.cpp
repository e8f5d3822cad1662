/*
 * Builds the garage's leaderboard UI and hands its parts to one AccountManager, which is created
 * first so that the button, panel and loaders can be assigned to it as they are made. Settings
 * come from the leaderboard scene values, with a fallback passed for each one. The panel and the
 * name loader are left inactive, so the canvas starts with just the open button showing.
 */
#include "scenes/leaderboard_builder.h"

#include <string>

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/core/account_manager.h"
#include "game/core/ui_leaderboard_item.h"
#include "scenes/scene_values.h"
#include "scenes/ui_builders.h"

namespace scenes {

namespace {

constexpr int kDefaultRows = 10;

game::UILeaderboardItem& BuildRow(engine::World& world, engine::Object& panel, int index) {
  engine::Object& object = world.CreateObject(fmt::format("Row{}", index + 1), &panel);
  auto& row = object.AddComponent<game::UILeaderboardItem>();
  row.countryFlag = world.CreateObject("Flag", &object).AddComponent<engine::ui::Image>();
  row.txtRank = ui::Label(world, &object, "Rank", "");
  row.txtName = ui::Label(world, &object, "Name", "");
  row.txtScore = ui::Label(world, &object, "Score", "");
  row.txtModel = ui::Label(world, &object, "Model", "");
  engine::Object& highlight = world.CreateObject("Highlight", &object);
  // Starts off, so a row shows no highlight until something activates bgImage.
  highlight.SetActive(false);
  row.bgImage = highlight;
  return row;
}

}  // namespace

void BuildLeaderboard(engine::World& world) {
  const SceneValues values(kLeaderboardValues);
  auto& account = world.CreateObject("AccountManager").AddComponent<game::AccountManager>();
  account.BACKEND_TITLE_ID = values.Get<std::string>("BACKEND_TITLE_ID", "");
  account.AccountEmailDomain = values.Get<std::string>("AccountEmailDomain", "");
  account.defaultAvatar = values.Get<std::string>("defaultAvatar", "flags/0");

  engine::Object& canvas = ui::Panel(world, nullptr, "LeaderboardCanvas");
  // The profile panel binds its click.
  account.leaderboardBtn = ui::Button(world, &canvas, "LeaderboardButton", "leaderboard.button", "", nullptr);

  engine::Object& panel = ui::Panel(world, &canvas, "LeaderboardPanel");
  account.leaderboardPanel = panel;
  ui::LocalizedLabel(world, &panel, "Title", "leaderboard.title");
  const int rows = values.Get<int>("rows", kDefaultRows);
  // Rows are named from 1: with the default of 10 they run from Row1 to Row10. A count of zero or
  // less builds none.
  for (int index = 0; index < rows; ++index) BuildRow(world, panel, index);
  engine::Object& loading = ui::Panel(world, &panel, "Loading");
  ui::LocalizedLabel(world, &loading, "Text", "leaderboard.loading");
  account.loadingLeaderboard = loading;
  // The click handler outlives this function, so it keeps a Ref it can test instead of a plain
  // reference to the panel.
  const engine::Ref<engine::Object> shown(panel);
  ui::Button(world, &panel, "Close", "leaderboard.close", "", [shown] {
    if (shown) shown->SetActive(false);
  });
  panel.SetActive(false);

  engine::Object& loader = ui::Panel(world, &canvas, "NameLoader");
  loader.SetActive(false);
  account.loaderName = loader;
}

}  // namespace scenes
