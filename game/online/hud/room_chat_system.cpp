/*
 * Runs the text chat of the current room through a chat client that it owns. OnStart connects,
 * OnLateUpdate services the client, and the client answers through the listener overrides. Once
 * connected, a routine waits for the room and subscribes to the channel of the same name;
 * OnSubscribed then sets the flag that sending requires. Received messages go through
 * OnGetMessages to AppendLine, which rewrites the labels. A dropped connection clears the flag and
 * schedules ReconnectToChat, which goes back through Connect.
 */
#include "game/online/hud/room_chat_system.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text_label.h"
#include "engine/ui/unicode_class.h"
#include "game/core/player_prefs_manager.h"
#include "game/online/net/room_text.h"
#include "services/realtime/local_room_service.h"
#include "services/realtime/room_client.h"

namespace game {

namespace {

bool InRoom(engine::World& world) {
  return services::RoomClient::IsInstalled(world) && services::RoomClient::Of(world).InRoom();
}

// Empty outside a room, so callers test InRoom as well before they trust a match.
std::string RoomName(engine::World& world) {
  return InRoom(world) ? services::RoomClient::Of(world).RoomName() : std::string();
}

}  // namespace

void RoomChatSystem::OnStart() { Connect(); }

// Serves both the first connection and each reconnection: the assignment destroys the client held
// before. Without an installed room client or its service, both ids stay empty and the connection
// is still attempted.
void RoomChatSystem::Connect() {
  engine::World& world = GetWorld();
  _chatClient = std::make_unique<services::ChatClient>(world, *this);
  _chatClient->SetChatRegion(services::ChatClient::kRegion);
  std::string appId;
  std::string appVersion;
  if (services::RoomClient::IsInstalled(world)) {
    if (services::LocalRoomService* rooms = services::RoomClient::Of(world).Service()) {
      appId = rooms->Config().chatAppId;
      appVersion = rooms->Config().chatAppVersion;
    }
  }
  _chatClient->Connect(appId, appVersion, PlayerPrefsManager::GetString("username", ""));
}

void RoomChatSystem::OnLateUpdate() {
  if (_chatClient) _chatClient->Service();
}

void RoomChatSystem::OnDestroy() {
  // The connection ends with the scene; nothing it still says is heard.
  _chatClient.reset();
}

void RoomChatSystem::OnConnected() { StartRoutine(SubscribeWhenRoomReady()); }

engine::Routine RoomChatSystem::SubscribeWhenRoomReady() {
  co_await engine::WaitUntil([this] { return InRoom(GetWorld()); });
  // The wait can last many frames and OnDestroy may have dropped the client by then, so it is
  // tested after the wait, not before.
  if (!_chatClient) co_return;
  const std::string room = RoomName(GetWorld());
  engine::LogInfo("Subscribing to room: " + room);
  engine::LogInfo("ChatClient state before subscribing: " + services::ToString(_chatClient->State()));
  _chatClient->Subscribe({room});
}

void RoomChatSystem::OnSubscribed(const std::vector<std::string>& channels, const std::vector<bool>& results) {
  for (std::size_t index = 0; index < channels.size(); ++index) {
    // A channel without a matching result counts as failed: with two channels and one result,
    // index 1 gives false.
    const bool ok = index < results.size() && results[index];
    engine::LogInfo(fmt::format("Subscribed to channel: {0}, result: {1}", channels[index], ok ? "True" : "False"));
    // The name is compared with the room of this moment, so a late answer for a room already left
    // does not open sending.
    if (InRoom(GetWorld()) && channels[index] == RoomName(GetWorld()) && ok) {
      _subscribedToRoomChannel = true;
      engine::LogInfo("Successfully subscribed to room chat.");
    }
  }
}

// The checks run from cooldown to connection, subscription and blank text. Only a successful
// publish starts the cooldown, so a refused attempt can be repeated at once.
void RoomChatSystem::SendMessageToServer() {
  if (!_canSendMessage) {
    engine::LogWarning("You must wait before sending another message.");
    return;
  }
  engine::World& world = GetWorld();
  if (_chatClient && InRoom(world) && _chatClient->CanChat()) {
    if (!_subscribedToRoomChannel) {
      engine::LogWarning("Not subscribed to chat channel yet.");
      return;
    }
    const std::string text = _messageInput ? _messageInput->Text() : std::string();
    if (engine::ui::IsBlank(text)) {
      engine::LogWarning("empty");
      return;
    }
    if (!_chatClient->PublishMessage(RoomName(world), LimitRoomText(text, kMostMessageLength))) {
      engine::LogWarning("Not subscribed to chat channel yet.");
      return;
    }
    _canSendMessage = false;
    // Two timers run side by side: this one allows sending again, while the routine below only
    // drives the countdown label. Both take kCooldownSeconds so that the label clears about when
    // the button returns.
    Invoke("EnableMessageSending", kCooldownSeconds, [this] { EnableMessageSending(); });
    StartRoutine(UpdateMessageCooldown(kCooldownSeconds));
    if (_chatButton) _chatButton->SetInteractable(false);
    if (_chatPanel) _chatPanel->SetActive(false);
    if (_chatOpenPanel) _chatOpenPanel->SetActive(true);
    return;
  }
  engine::LogWarning("Can't send message: Chat not connected.");
  ClearInput();
}

void RoomChatSystem::ClearInput() {
  if (_messageInput) _messageInput->SetText("");
}

// From 5 the label reads 5s... down to 1s..., a second each, then goes blank. Zero or less blanks
// it at once.
engine::Routine RoomChatSystem::UpdateMessageCooldown(int seconds) {
  while (seconds > 0) {
    if (_messageCooldownText) _messageCooldownText->SetText(fmt::format("{0}s...", seconds));
    co_await engine::WaitSeconds(1.0);
    --seconds;
  }
  if (_messageCooldownText) _messageCooldownText->SetText("");
}

void RoomChatSystem::EnableMessageSending() {
  _canSendMessage = true;
  if (_chatButton) _chatButton->SetInteractable(true);
}

void RoomChatSystem::OnGetMessages(const std::string& channelName, const std::vector<std::string>& senders,
                                   const std::vector<std::string>& messages) {
  engine::World& world = GetWorld();
  if (channelName.empty() || !InRoom(world) || channelName != RoomName(world)) return;
  // Every message of the notice, in order.
  const std::size_t count = std::min(senders.size(), messages.size());
  for (std::size_t index = 0; index < count; ++index) AppendLine(senders[index], messages[index]);
}

// Appends only the newest message the channel holds. Only Messages is tested for emptiness, so
// Senders must be filled in step with it.
void RoomChatSystem::ShowMessages(const std::string& channelName) {
  const services::ChatChannel* channel = nullptr;
  if (!_chatClient || !_chatClient->TryGetChannel(channelName, channel) || channel->Messages.empty()) return;
  AppendLine(channel->Senders.back(), channel->Messages.back());
}

void RoomChatSystem::AppendLine(const std::string& sender, const std::string& message) {
  // Cut on arrival too, since the cut in SendMessageToServer covers only what this client
  // publishes.
  const std::string text = LimitRoomText(message, kMostMessageLength);
  if (text.empty()) return;
  // Drawn anew for each line, so a colour does not identify a sender.
  const char* color = kColors[GetWorld().GetRandom().Range(0, static_cast<int>(std::size(kColors)))];
  const std::string line = fmt::format("<color={0}>{1}</color>: {2}\n", color, RoomTextForLabel(LimitRoomText(sender)),
                                       RoomTextForLabel(text));
  _lines.push_back(line);
  while (_lines.size() > kMostLogLines) _lines.pop_front();
  // The label text is rebuilt from the held lines, which is how a line dropped above also leaves
  // the screen.
  std::string log;
  for (const std::string& held : _lines) log += held;
  if (_messages) _messages->SetText(log);
  if (_lastMessages) _lastMessages->SetText(line);
}

void RoomChatSystem::OnDisconnected() {
  _subscribedToRoomChannel = false;
  engine::LogWarning("Chat disconnected. Reconnecting in 3 seconds...");
  Invoke("ReconnectToChat", kReconnectSeconds, [this] { ReconnectToChat(); });
}

void RoomChatSystem::ReconnectToChat() {
  if (!_chatClient) return;
  const services::ChatState state = _chatClient->State();
  // A client already connecting or connected when the timer fires is kept; in other states it is
  // disconnected and replaced.
  if (state == services::ChatState::ConnectingToFrontEnd || state == services::ChatState::ConnectedToFrontEnd) return;
  _chatClient->Disconnect(services::ChatDisconnectCause::DisconnectByClientLogic);
  Connect();
}

void RoomChatSystem::OnChatStateChange(services::ChatState state) {
  engine::LogInfo("Chat state changed to: " + services::ToString(state));
}

void RoomChatSystem::DebugReturn(int level, const std::string& message) { engine::LogInfo(fmt::format("{0}-{1}", level, message)); }

void RoomChatSystem::OnPrivateMessage(const std::string& /*sender*/, const std::string& /*message*/,
                                      const std::string& /*channelName*/) {}
void RoomChatSystem::OnUnsubscribed(const std::vector<std::string>& /*channels*/) {}
void RoomChatSystem::OnStatusUpdate(const std::string& /*user*/, int /*status*/, bool /*gotMessage*/,
                                    const std::string& /*message*/) {}
// Passed on without comparing the channel with the room's; listeners receive the user alone.
void RoomChatSystem::OnUserSubscribed(const std::string& /*channel*/, const std::string& user) { OnNewUser.Raise(user); }
void RoomChatSystem::OnUserUnsubscribed(const std::string& /*channel*/, const std::string& user) { OnLostUser.Raise(user); }

void ChatSystem::SendMessage() {
  if (_input && !_input->Text().empty()) _input->SetText("");
}

}  // namespace game
