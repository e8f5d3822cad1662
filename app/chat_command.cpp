/*
 * Shows the room chat of one world or cuts its connection. ChatCommand finds the client through
 * the scene's RoomChatSystem and handles the set form before the plain one, which just prints. The
 * subscriber lists come from the room service's chat, not from the client.
 */
#include "app/chat_command.h"

#include <ostream>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/online/hud/room_chat_system.h"
#include "services/realtime/chat_client.h"
#include "services/realtime/local_room_service.h"

namespace app {

bool ChatCommand(engine::World& world, services::LocalRoomService& rooms, const std::vector<std::string>& args,
                 std::ostream& out, std::string* error) {
  const game::RoomChatSystem* chat = world.FindObjectOfType<game::RoomChatSystem>(true);
  // Null when the scene has no chat system or the system gives no client; both forms below test
  // for it.
  services::ChatClient* client = chat != nullptr ? chat->Client() : nullptr;
  if (!args.empty()) {
    if (args.size() != 2 || args[0] != "set" || args[1] != "connected=no") {
      *error = "usage: chat | chat set connected=no";
      return false;
    }
    if (client == nullptr || !client->CanChat()) {
      *error = "not connected to the chat";
      return false;
    }
    rooms.Chat().Cut(*client);
    out << "cut\n";
    return true;
  }
  // Having no chat is an ordinary answer here, so the result is true, while the set form above
  // refuses.
  if (client == nullptr) {
    out << "no chat in this scene\n";
    return true;
  }
  out << "state: " << services::ToString(client->State()) << '\n';
  // Channels are named after rooms and users after players: text from other phones, escaped.
  out << "user: " << engine::EscapeForLog(client->UserId()) << '\n';
  const std::string& appId = rooms.Config().chatAppId;
  for (const std::string& channel : client->ChannelNames()) {
    out << "channel " << engine::EscapeForLog(channel) << ":";
    for (const std::string& user : rooms.Chat().Subscribers(appId, channel)) out << ' ' << engine::EscapeForLog(user);
    out << '\n';
  }
  return true;
}

}  // namespace app
