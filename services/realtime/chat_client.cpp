/*
 * Keeps one user's chat connection and passes what happens to a listener. Calls act on the shared
 * chat service at once, while their notices wait in notices_ until Service runs them, so state_
 * can be ahead of what the listener has heard. The service is looked up once, at construction,
 * through the world's room client; without it each connection attempt ends in Drop.
 */
#include "services/realtime/chat_client.h"

#include <utility>

#include "services/realtime/local_chat_service.h"
#include "services/realtime/local_room_service.h"
#include "services/realtime/room_client.h"

namespace services {

std::string ToString(ChatState state) {
  switch (state) {
    case ChatState::Uninitialized:
      return "Uninitialized";
    case ChatState::ConnectingToFrontEnd:
      return "ConnectingToFrontEnd";
    case ChatState::ConnectedToFrontEnd:
      return "ConnectedToFrontEnd";
    case ChatState::Disconnecting:
      return "Disconnecting";
    case ChatState::Disconnected:
      return "Disconnected";
  }
  return "Unknown";
}

ChatClient::ChatClient(engine::World& world, IChatClientListener& listener) : world_(world), listener_(listener) {
  if (RoomClient::IsInstalled(world_)) {
    if (LocalRoomService* rooms = RoomClient::Of(world_).Service()) service_ = &rooms->Chat();
  }
}

ChatClient::~ChatClient() {
  if (service_ != nullptr) service_->Leave(*this);
}

// The notice carries its own copy of the state, so the listener hears each step in turn even when
// state_ has moved on before Service runs.
void ChatClient::SetState(ChatState state) {
  state_ = state;
  Queue([this, state] { listener_.OnChatStateChange(state); });
}

// True means the attempt was made, not that it succeeded. A failed one queues
// ConnectingToFrontEnd, Disconnected and then OnDisconnected, with the reason in
// DisconnectedCause.
bool ChatClient::Connect(const std::string& appId, const std::string& appVersion, const std::string& userId) {
  if (state_ == ChatState::ConnectingToFrontEnd || state_ == ChatState::ConnectedToFrontEnd) return false;
  appId_ = appId;
  userId_ = userId;
  (void)appVersion;
  SetState(ChatState::ConnectingToFrontEnd);
  if (service_ == nullptr || appId.empty()) {
    Drop(ChatDisconnectCause::ServiceUnavailable);
    return true;
  }
  if (region_ != kRegion) {
    Drop(ChatDisconnectCause::InvalidRegion);
    return true;
  }
  service_->Connect(*this);
  SetState(ChatState::ConnectedToFrontEnd);
  Queue([this] { listener_.OnConnected(); });
  return true;
}

// Leaves the service before forgetting the channels. The cause is stored at once, so it can be
// read from inside the queued OnDisconnected.
void ChatClient::Drop(ChatDisconnectCause cause) {
  if (service_ != nullptr) service_->Leave(*this);
  channels_.clear();
  cause_ = cause;
  SetState(ChatState::Disconnected);
  Queue([this] { listener_.OnDisconnected(); });
}

void ChatClient::Disconnect(ChatDisconnectCause cause) {
  if (state_ == ChatState::Disconnected || state_ == ChatState::Uninitialized) return;
  Drop(cause);
}

void ChatClient::Service() {
  // Notices queued by a notice wait for the next step.
  std::deque<std::function<void()>> due;
  due.swap(notices_);
  for (auto& notice : due) notice();
}

// Gives one result per name, in order: "a", "", "a" yields true, false, true with a single
// subscription. A channel already held keeps its collected messages.
bool ChatClient::Subscribe(const std::vector<std::string>& channels) {
  if (!CanChat()) return false;
  std::vector<bool> results;
  for (const std::string& channel : channels) {
    const bool ok = !channel.empty();
    if (ok && !service_->IsSubscribed(*this, channel)) {
      channels_[channel] = ChatChannel{channel, {}, {}};
      service_->Subscribe(*this, channel);
    }
    results.push_back(ok);
  }
  Queue([this, channels, results] { listener_.OnSubscribed(channels, results); });
  return true;
}

bool ChatClient::PublishMessage(const std::string& channelName, const std::string& message) {
  if (!CanChat() || !service_->IsSubscribed(*this, channelName)) return false;
  service_->Publish(*this, channelName, message);
  return true;
}

// The pointer leads into channels_, so it must not be kept past a Drop, which clears the map.
bool ChatClient::TryGetChannel(const std::string& name, const ChatChannel*& channel) const {
  const auto found = channels_.find(name);
  channel = found != channels_.end() ? &found->second : nullptr;
  return channel != nullptr;
}

std::vector<std::string> ChatClient::ChannelNames() const {
  std::vector<std::string> names;
  for (const auto& [name, channel] : channels_) names.push_back(name);
  return names;
}

}  // namespace services
