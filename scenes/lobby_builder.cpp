/*
 * Builds the online lobby as two sibling panels on one canvas: the room window and the error
 * popup. BuildLobbyWindow fills the fields of MPWindowLobby with the widgets it makes, and the
 * returned reference lets the caller link other panels to the lobby. No rooms are built here; the
 * window receives BuildRoomEntry as a factory for its list entries. The tuning values come from
 * the main scene's values.
 */
#include "scenes/lobby_builder.h"

#include <string>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/text_label.h"
#include "game/online/lobby/mp_window_lobby.h"
#include "game/online/lobby/room_object_info.h"
#include "scenes/main_scene.h"
#include "scenes/scene_values.h"
#include "scenes/ui_builders.h"

namespace scenes {

namespace {

// Passed to the lobby as roomTemplate, so it takes only the world and returns an entry with no
// parent; placing it in the list is left to whoever calls it.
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
  // Each lookup passes the field's own current value as the fallback, so a key absent from the
  // values keeps the default set in MPWindowLobby.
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
  // The field holds the label's object and not the label, so the whole notice can be switched on
  // and off.
  lobby.roomsHavent = ui::Label(world, &window, "RoomsHavent", "No rooms yet").GetObject();
  lobby.listContent = ui::Panel(world, &window, "ListContent");
  lobby.roomTemplate = BuildRoomEntry;

  // Beside the window, not in it: a search failure shows it while the window is hidden.
  auto& popup = ui::FadingPanel(world, &canvas, "ErrorNotification", 0.F);
  // The popup lies on the same canvas as the window, so it must let touches through to what is
  // beneath it.
  popup.SetBlocksRaycasts(false);
  lobby._errorNotification = popup;
  lobby._errorHeader = ui::Label(world, &popup.GetObject(), "Header", "");
  lobby._errorDesc = ui::Label(world, &popup.GetObject(), "Description", "");
  return lobby;
}

}  // namespace

game::MPWindowLobby& BuildLobby(engine::World& world) {
  engine::Object& canvas = ui::Panel(world, nullptr, "LobbyCanvas");
  return BuildLobbyWindow(world, canvas);
}

}  // namespace scenes
