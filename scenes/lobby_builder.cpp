#include "scenes/lobby_builder.h"

#include <string>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/text_label.h"
#include "game/garage/choose_game_mode_panel.h"
#include "game/online/lobby/mp_window_lobby.h"
#include "game/online/lobby/room_object_info.h"
#include "game/vehicle/car_manager.h"
#include "scenes/main_scene.h"
#include "scenes/scene_values.h"
#include "scenes/ui_builders.h"

namespace scenes {

namespace {

engine::Object& BuildRoomEntry(engine::World& world) {
  engine::Object& entry = world.CreateObject("Entry");
  auto& info = entry.AddComponent<game::RoomObjectInfo>();
  // The room's name is the entry's first label.
  info.roomName = ui::Label(world, &entry, "RoomName", "");
  info.carName = ui::Label(world, &entry, "CarName", "");
  info.players = ui::Label(world, &entry, "Players", "");
  const engine::Ref<game::RoomObjectInfo> ref(info);
  ui::Button(world, &entry, "JoinButton", "", "Join", [ref] {
    if (ref) ref->JoinToThisRoom();
  });
  return entry;
}

engine::ui::InputField& RoomNameField(engine::World& world, engine::Object& parent) {
  engine::Object& object = world.CreateObject("RoomNameInputField", &parent);
  auto& field = object.AddComponent<engine::ui::InputField>();
  field.SetTextComponent(ui::Label(world, &object, "Text", ""));
  field.SetPlaceholder(ui::Label(world, &object, "Placeholder", "Room name"));
  return field;
}

game::MPWindowLobby& BuildLobbyWindow(engine::World& world, engine::Object& canvas) {
  auto& group = ui::FadingPanel(world, &canvas, "LobbyWindow", 0.F);
  engine::Object& window = group.GetObject();
  auto& lobby = window.AddComponent<game::MPWindowLobby>();
  lobby._canvasGroup = group;

  const SceneValues values(kMain);
  lobby._duelDefaultTrack = values.Get<std::string>("_duelDefaultTrack", lobby._duelDefaultTrack);
  lobby._enableQuickDuel = values.Get<bool>("_enableQuickDuel", lobby._enableQuickDuel);
  lobby._duelRegion = values.Get<std::string>("_duelRegion", lobby._duelRegion);
  lobby._qmShardCount = values.Get<int>("_qmShardCount", lobby._qmShardCount);

  ui::Label(world, &window, "Title", "Online rooms");
  lobby.roomNameInputField = RoomNameField(world, window);
  // The window wires both buttons itself while it is enabled.
  lobby._createRoomButton = ui::Button(world, &window, "CreateRoomButton", "", "Create", nullptr);
  lobby._exitButton = ui::Button(world, &window, "ExitButton", "", "Exit", nullptr);
  lobby._waitConnectionWarning =
      ui::LocalizedLabel(world, &window, "WaitConnectionWarning", "multiplayer.error.connection.header").GetObject();
  lobby.roomsHavent = ui::Label(world, &window, "RoomsHavent", "No rooms yet").GetObject();
  lobby.listContent = ui::Panel(world, &window, "ListContent");
  lobby.roomTemplate = BuildRoomEntry;

  // Beside the window, not in it: a search failure shows it while the window is hidden.
  auto& popup = ui::FadingPanel(world, &canvas, "ErrorNotification", 0.F);
  popup.SetBlocksRaycasts(false);
  lobby._errorNotification = popup;
  lobby._errorHeader = ui::Label(world, &popup.GetObject(), "Header", "");
  lobby._errorDesc = ui::Label(world, &popup.GetObject(), "Description", "");
  return lobby;
}

void BuildSearchPanel(engine::World& world, engine::Object& canvas, game::MPWindowLobby& lobby) {
  engine::Object& panel = ui::Panel(world, &canvas, "SearchPanel");
  ui::LocalizedLabel(world, &panel, "Text", "duel.waiting");
  const engine::Ref<game::MPWindowLobby> ref(lobby);
  ui::Button(world, &panel, "CancelButton", "", "Cancel", [ref] {
    if (ref) ref->CancelQuickDuelSearch();
  });
  panel.SetActive(false);
  lobby._searchPanel = panel;
}

// Stands in for the main menu's mode chooser: each button raises what the chooser raises once the
// network and version checks have passed.
void BuildModeRow(engine::World& world, game::MPWindowLobby& lobby) {
  engine::Object& row = ui::Panel(world, nullptr, "ModeRow");
  ui::Button(world, &row, "City", "", "City", [] { game::ChooseGameModePanel::OnOnlineModeClick.Raise(); });
  ui::Button(world, &row, "King", "", "King", [] { game::ChooseGameModePanel::OnKingModeClick.Raise(); });
  ui::Button(world, &row, "Offline", "", "Offline", [] { game::ChooseGameModePanel::OnOfflineModeClick.Raise("OfflineMode"); });
  const engine::Ref<game::MPWindowLobby> ref(lobby);
  ui::Button(world, &row, "Duel", "", "Duel", [ref] {
    int tier = 0;
    std::string carId;
    if (!game::CarManager::TryGetLocalTierAndId(tier, carId)) {
      engine::LogWarning("[ChooseGameModePanel] Could not determine local car tier/id for quick duel search.");
      return;
    }
    if (ref) ref->StartQuickDuelSearch(tier, carId);
    engine::LogInfo(fmt::format("{},{}", tier, carId));
  });
}

}  // namespace

void BuildLobby(engine::World& world) {
  engine::Object& canvas = ui::Panel(world, nullptr, "LobbyCanvas");
  game::MPWindowLobby& lobby = BuildLobbyWindow(world, canvas);
  BuildSearchPanel(world, canvas, lobby);
  BuildModeRow(world, lobby);
}

}  // namespace scenes
