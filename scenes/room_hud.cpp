/*
 * Builds the object tree for the room strip under the given canvas and stores references to the
 * new widgets in the fields of the components that will drive them. GameCanvas goes on the strip
 * itself, and RoomChatSystem on a box placed below the online elements. No behaviour lives here
 * beyond the button handlers, which call into the chat component or switch its two panels. Widgets
 * are created parent first, because each builder call needs its parent object.
 */
#include "scenes/room_hud.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/text_label.h"
#include "game/online/hud/game_canvas.h"
#include "game/online/hud/room_chat_system.h"
#include "scenes/ui_builders.h"

namespace scenes {

void BuildRoomHud(engine::World& world, engine::Object& canvas, bool online, bool chat) {
  engine::Object& strip = ui::Panel(world, &canvas, "GameCanvas");
  auto& gameCanvas = strip.AddComponent<game::GameCanvas>();
  gameCanvas._isOnlineMode = online;
  engine::Object& elements = ui::Panel(world, &strip, "Online");
  gameCanvas._onlineModeElements = elements;
  gameCanvas._serverInfoText = ui::Label(world, &elements, "ServerInfo", "");
  auto& banner = ui::FadingPanel(world, &strip, "JoinBanner", 0.f);
  gameCanvas._changePlayerInfoCanvasGroup = banner;
  gameCanvas._changePlayerInfoText = ui::Label(world, &banner.GetObject(), "Text", "");
  // Without chat the strip is complete at this point, and no chat component is created at all.
  if (!chat) return;

  engine::Object& box = ui::Panel(world, &elements, "Chat");
  auto& roomChat = box.AddComponent<game::RoomChatSystem>();
  engine::Object& panel = ui::Panel(world, &box, "Panel");
  engine::Object& openPanel = ui::Panel(world, &box, "Open");
  // The chat starts open: the panel with the input is left active and its counterpart is switched
  // off. The OpenChat handler below restores this same state.
  openPanel.SetActive(false);
  roomChat._chatPanel = panel;
  roomChat._chatOpenPanel = openPanel;
  auto& input = ui::InputField(world, &panel, "Input", "roomchat.placeholder");
  // The limit comes from the chat component's own constant, so the field and the component cannot
  // drift apart.
  input.SetCharacterLimit(game::RoomChatSystem::kMostMessageLength);
  roomChat._messageInput = input;
  // The handler keeps a Ref and tests it on each press, so a press that comes after the component
  // is gone does nothing.
  roomChat._chatButton = ui::Button(world, &panel, "Send", "roomchat.send", "", [held = engine::Ref<game::RoomChatSystem>(roomChat)] {
    if (held) held->SendMessageToServer();
  });
  ui::Button(world, &panel, "Clear", "roomchat.clear", "", [held = engine::Ref<game::RoomChatSystem>(roomChat)] {
    if (held) held->ClearInput();
  });
  roomChat._messages = ui::Label(world, &box, "Log", "");
  roomChat._lastMessages = ui::Label(world, &box, "Latest", "");
  roomChat._messageCooldownText = ui::Label(world, &box, "Cooldown", "");
  // Back from the closed chat to the box, cooldown or not.
  ui::Button(world, &openPanel, "OpenChat", "roomchat.open", "",
             [box = engine::Ref<engine::Object>(panel), open = engine::Ref<engine::Object>(openPanel)] {
               // Each panel is tested separately, so losing one does not stop the other from
               // switching.
               if (box) box->SetActive(true);
               if (open) open->SetActive(false);
             });
  // The older chat box: it only empties its input.
  auto& older = world.CreateObject("OldChat", &box).AddComponent<game::ChatSystem>();
  // This is the same field as the room chat's _messageInput, so emptying it here empties it there
  // too.
  older._input = input;
}

}  // namespace scenes
