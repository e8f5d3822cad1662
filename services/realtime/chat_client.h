#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace services {

class LocalChatService;

enum class ChatState { Uninitialized, ConnectingToFrontEnd, ConnectedToFrontEnd, Disconnecting, Disconnected };
std::string ToString(ChatState state);

enum class ChatDisconnectCause { None, DisconnectByClientLogic, DisconnectByServer, InvalidRegion, ServiceUnavailable };

// A public channel as one client has seen it since it subscribed: senders and messages in order.
struct ChatChannel {
  std::string Name;
  std::vector<std::string> Senders;
  std::vector<std::string> Messages;
};

// What the chat client tells its listener, always from inside its Service step.
class IChatClientListener {
 public:
  IChatClientListener() = default;
  IChatClientListener(const IChatClientListener&) = default;
  IChatClientListener& operator=(const IChatClientListener&) = default;
  virtual ~IChatClientListener() = default;

  virtual void DebugReturn(int level, const std::string& message) = 0;
  virtual void OnDisconnected() = 0;
  virtual void OnConnected() = 0;
  virtual void OnChatStateChange(ChatState state) = 0;
  virtual void OnGetMessages(const std::string& channelName, const std::vector<std::string>& senders,
                             const std::vector<std::string>& messages) = 0;
  virtual void OnPrivateMessage(const std::string& sender, const std::string& message, const std::string& channelName) = 0;
  virtual void OnSubscribed(const std::vector<std::string>& channels, const std::vector<bool>& results) = 0;
  virtual void OnUnsubscribed(const std::vector<std::string>& channels) = 0;
  virtual void OnStatusUpdate(const std::string& user, int status, bool gotMessage, const std::string& message) = 0;
  virtual void OnUserSubscribed(const std::string& channel, const std::string& user) = 0;
  virtual void OnUserUnsubscribed(const std::string& channel, const std::string& user) = 0;
};

// One connection to the process's chat service. Calls change the service at once; what comes
// back is queued and reaches the listener only inside Service(). Without a service in its world
// a connection fails (and says so through the disconnected notice).
class ChatClient {
 public:
  static constexpr const char* kRegion = "eu";

  ChatClient(engine::World& world, IChatClientListener& listener);
  ChatClient(const ChatClient&) = delete;
  ChatClient& operator=(const ChatClient&) = delete;
  ~ChatClient();

  [[nodiscard]] const std::string& ChatRegion() const { return region_; }
  void SetChatRegion(std::string region) { region_ = std::move(region); }
  // False (nothing sent) while connecting or connected.
  bool Connect(const std::string& appId, const std::string& appVersion, const std::string& userId);
  void Disconnect(ChatDisconnectCause cause = ChatDisconnectCause::DisconnectByClientLogic);
  void Service();

  [[nodiscard]] ChatState State() const { return state_; }
  [[nodiscard]] bool CanChat() const { return state_ == ChatState::ConnectedToFrontEnd; }
  [[nodiscard]] const std::string& UserId() const { return userId_; }
  [[nodiscard]] ChatDisconnectCause DisconnectedCause() const { return cause_; }

  bool Subscribe(const std::vector<std::string>& channels);
  // Refused (false) unless connected and subscribed to the channel.
  bool PublishMessage(const std::string& channelName, const std::string& message);
  [[nodiscard]] bool TryGetChannel(const std::string& name, const ChatChannel*& channel) const;
  [[nodiscard]] std::vector<std::string> ChannelNames() const;

 private:
  friend class LocalChatService;
  void Queue(std::function<void()> notice) { notices_.push_back(std::move(notice)); }
  void SetState(ChatState state);
  // The service's side of a dropped connection.
  void Drop(ChatDisconnectCause cause);

  engine::World& world_;
  IChatClientListener& listener_;
  LocalChatService* service_ = nullptr;
  std::string region_;
  std::string appId_;
  std::string userId_;
  ChatState state_ = ChatState::Uninitialized;
  ChatDisconnectCause cause_ = ChatDisconnectCause::None;
  std::map<std::string, ChatChannel> channels_;
  std::deque<std::function<void()>> notices_;
};

}  // namespace services
