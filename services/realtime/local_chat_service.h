#pragma once

#include <string>
#include <vector>

namespace services {

class ChatClient;

// The in-process stand-in for the hosted text chat, one per process beside the room service:
// region "eu" only, public channels per application id, no history (a subscriber sees what is
// published after it subscribed). Notices go into each client's queue.
class LocalChatService {
 public:
  LocalChatService() = default;
  LocalChatService(const LocalChatService&) = delete;
  LocalChatService& operator=(const LocalChatService&) = delete;

  // Tests: the service drops this client's connection, as a lost network would.
  void Cut(ChatClient& client);
  [[nodiscard]] std::vector<ChatClient*> Clients() const { return clients_; }
  // The user ids subscribed to a channel of an application.
  [[nodiscard]] std::vector<std::string> Subscribers(const std::string& appId, const std::string& channel) const;

 private:
  friend class ChatClient;
  bool Connect(ChatClient& client);
  void Leave(ChatClient& client);
  void Subscribe(ChatClient& client, const std::string& channel);
  void Publish(ChatClient& client, const std::string& channel, const std::string& message);
  [[nodiscard]] bool IsSubscribed(const ChatClient& client, const std::string& channel) const;

  struct Subscription {
    ChatClient* client;
    std::string channel;
  };
  std::vector<ChatClient*> clients_;
  std::vector<Subscription> subscriptions_;  // in the order they were made
};

}  // namespace services
