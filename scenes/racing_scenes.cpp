/*
 * Builds two scenes: a lobby for making and joining rooms, and the walled strip where the race is
 * driven. Each builder creates the objects, hands them to a game component through its fields and
 * wires the buttons to that component through a checked reference. The lobby's room rows are not
 * built with the scene; a factory for them is registered under a resource name that the lobby is
 * given. Panels that wait for an event, such as the waiting screen and the race requests, are
 * switched off at the end of their setup.
 */
#include "scenes/racing_scenes.h"

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/ui/input_field.h"
#include "engine/ui/notification_popup.h"
#include "engine/ui/text_label.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/chase_camera.h"
#include "game/online/lobby/room_object_info.h"
#include "game/online/modes/racing_room_manager.h"
#include "game/online/modes/racing_window_lobby.h"
#include "game/online/modes/request_panel_mm.h"
#include "game/online/world/day_night_switcher.h"
#include "scenes/loading_curtain.h"
#include "scenes/mini_map_builder.h"
#include "scenes/ui_builders.h"
#include "scenes/scene_parts.h"

namespace scenes {

namespace {

constexpr const char* kEntryTemplate = "UI/RacingRoomEntry";
constexpr float kStripLength = 600.F;
constexpr float kStripWidth = 30.F;
constexpr float kGridSpacing = 4.F;
// The strip is centred on the origin and runs from z -300 to 300, so the grid lies 20 from the
// start wall.
constexpr float kGridZ = -280.F;

// Makes one room row without a parent and with empty labels. The join button calls the
// RoomObjectInfo of its own row, so each row built this way joins its own room.
engine::Object& BuildEntry(engine::World& world) {
  engine::Object& entry = world.CreateObject("Entry");
  auto& info = entry.AddComponent<game::RoomObjectInfo>();
  info.roomName = ui::Label(world, &entry, "RoomName", "");
  info.players = ui::Label(world, &entry, "Players", "");
  const engine::Ref<game::RoomObjectInfo> ref(info);
  ui::Button(world, &entry, "JoinButton", "", "Kirish", [ref] {
    if (ref) ref->JoinToThisRoom();
  });
  return entry;
}

engine::ui::InputField& Field(engine::World& world, engine::Object& parent, const std::string& name, const std::string& hint) {
  engine::Object& object = world.CreateObject(name, &parent);
  auto& field = object.AddComponent<engine::ui::InputField>();
  // An InputField needs both labels given to it: one for the typed text and one for the hint. They
  // are children of the field's object.
  field.SetTextComponent(ui::Label(world, &object, "Text", ""));
  field.SetPlaceholder(ui::Label(world, &object, "Placeholder", hint));
  return field;
}

engine::ui::NotificationPopup& Popup(engine::World& world, engine::Object& parent) {
  engine::Object& object = world.CreateObject("ErrorNotification", &parent);
  return object.AddComponent<engine::ui::NotificationPopup>();
}

}  // namespace

void BuildRacingLobbyScene(engine::World& world) {
  // The registration belongs to the world's resources and not to the scene, so the check keeps a
  // second build of the lobby from registering the same name again.
  if (!world.GetResources().Has(kEntryTemplate)) world.GetResources().Register(kEntryTemplate, BuildEntry);
  BuildLoadingCurtain(world);
  engine::Object& canvas = ui::Panel(world, nullptr, "RacingLobby");
  auto& lobby = world.CreateObject("RacingWindowLobby", &canvas).AddComponent<game::RacingWindowLobby>();
  lobby.roomNameInputField = &Field(world, canvas, "RoomNameInputField", "Server nomi");
  const engine::Ref<game::RacingWindowLobby> ref(lobby);
  ui::Button(world, &canvas, "Create", "", "Yaratish", [ref] {
    if (ref) ref->CreateRoom();
  });
  lobby.listContent = &world.CreateObject("Rooms", &canvas);
  lobby.roomTemplate = kEntryTemplate;
  // The lobby takes the label's whole object here, not the label, so it can be switched on and off
  // with the state of the list.
  lobby.roomsHavent = &ui::Label(world, &canvas, "RoomsHavent", "Serverlar yo'q").GetObject();
  lobby.errorNotification = &Popup(world, canvas);
  engine::Object& loading = ui::Panel(world, &canvas, "LoadingScreen");
  lobby.loadingScreen = &loading;
  lobby.playersJoined = &ui::Label(world, &loading, "PlayersJoined", "");
  ui::Button(world, &loading, "Cancel", "", "Bekor qilish", [ref] {
    if (ref) ref->CancelRaceMode();
  });
  // Off until needed; the label and the cancel button are children of this screen and go with it.
  loading.SetActive(false);
}

void BuildRacingModeScene(engine::World& world) {
  BuildLoadingCurtain(world);
  engine::Object& ground = world.CreateObject("Strip");
  ground.GetTransform().SetPosition({0, -0.5F, 0});
  ground.AddComponent<engine::physics::BoxCollider>().SetSize({kStripWidth, 1, kStripLength});
  for (float side : {-1.F, 1.F}) {
    engine::Object& wall = world.CreateObject(side < 0 ? "Wall Left" : "Wall Right");
    // The wall is 2 thick and centred 1 beyond the edge: at x 16 it spans 15 to 17, so its inner
    // face meets the strip's edge at 15. Centred at height 2 and 4 high, it stands on the floor at
    // 0.
    wall.GetTransform().SetPosition({side * (kStripWidth / 2 + 1), 2, 0});
    wall.AddComponent<engine::physics::BoxCollider>().SetSize({2, 4, kStripLength});
  }
  for (float end : {-1.F, 1.F}) {
    engine::Object& wall = world.CreateObject(end < 0 ? "Wall Start" : "Wall End");
    wall.GetTransform().SetPosition({0, 2, end * (kStripLength / 2 + 1)});
    // The end walls are 4 wider than the strip, 34 in all, so they reach x -17 to 17, the outer
    // faces of the side walls, and leave no gap at the corners.
    wall.AddComponent<engine::physics::BoxCollider>().SetSize({kStripWidth + 4, 4, 2});
  }

  engine::render::Light& light = BuildSun(world, "Directional Light");
  engine::Object& lamp = world.CreateObject("StreetLamp");
  // Two inside the right edge, at x 13, and level with the grid.
  lamp.GetTransform().SetPosition({kStripWidth / 2 - 2, 5, kGridZ});
  lamp.AddComponent<engine::render::Light>().SetType(engine::render::LightType::Point);
  lamp.SetTag("StreetLight");
  // The lamp starts switched off and carries a tag by which it can be found; the switcher below is
  // given only the directional light.
  lamp.SetActive(false);
  auto& switcher = world.CreateObject("DayNightSwitcher").AddComponent<game::DayNightSwitcher>();
  switcher.directionalLight = &light;

  BuildChaseCamera(world, "Camera");
  BuildMiniMap(world);

  engine::Object& canvas = ui::Panel(world, nullptr, "RequestPanel");
  auto& panel = canvas.AddComponent<game::RequestPanelMM>();
  engine::Object& send = ui::Panel(world, &canvas, "DefaultPanel");
  // The request panel has two halves, one for sending and one for receiving. Both start inactive,
  // while the canvas with the component stays active and can show either.
  panel.defaultPanel.panel = &send;
  panel.defaultPanel.catchedPlayerText = &ui::Label(world, &send, "CatchedPlayerText", "");
  panel.defaultPanel.betSum = &Field(world, send, "BetSum", "Tikish");
  const engine::Ref<game::RequestPanelMM> ref(panel);
  ui::Button(world, &send, "Send", "", "Yuborish", [ref] {
    if (ref) ref->SendRequest();
  });
  send.SetActive(false);
  engine::Object& receive = ui::Panel(world, &canvas, "ReceivePanel");
  panel.receivePanel.panel = &receive;
  panel.receivePanel.requestText = &ui::Label(world, &receive, "RequestText", "");
  ui::Button(world, &receive, "Accept", "", "Qabul qilish", [ref] {
    if (ref) ref->AcceptRequest();
  });
  receive.SetActive(false);

  auto& manager = world.CreateObject("RacingRoomManager").AddComponent<game::RacingRoomManager>();
  for (int i = 0; i < 2; ++i) {
    engine::Object& point = world.CreateObject(fmt::format("GridPoint{}", i));
    // The half offset centres the two points on the strip: index 0 gives x -2 and index 1 gives x
    // 2, which is 4 apart. A height of 0.6 keeps them above the floor.
    point.GetTransform().SetPosition({kGridSpacing * (static_cast<float>(i) - 0.5F), 0.6F, kGridZ});
    manager._spawnPoints.emplace_back(point);
  }
}

}  // namespace scenes
