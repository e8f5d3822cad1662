#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/static_event.h"
#include "engine/time/routine.h"
#include "services/realtime/chat_client.h"

namespace engine {
class Object;
namespace ui {
class Button;
class InputField;
class TextLabel;
}  // namespace ui
}  // namespace engine

namespace game {

// The room's text chat: one public channel named after the room. States: disconnected ->
// connecting -> connected -> subscribed (sending allowed), with a 5 s cooldown after each message;
// a dropped connection comes back through a new client 3 s later and subscribes again.
class RoomChatSystem : public engine::Component, public services::IChatClientListener {
 public:
  static inline const engine::StaticEvent<const std::string&> OnNewUser;
  static inline const engine::StaticEvent<const std::string&> OnLostUser;

  static constexpr const char* kColors[] = {"red", "blue", "yellow", "green", "purple"};
  static constexpr int kCooldownSeconds = 5;
  static constexpr double kReconnectSeconds = 3.0;
  // The log keeps this many lines; a typed or received text keeps this many characters.
  static constexpr std::size_t kMostLogLines = 50;
  static constexpr int kMostMessageLength = 100;

  bool _canSendMessage = true;
  bool _subscribedToRoomChannel = false;
  engine::Ref<engine::ui::InputField> _messageInput;
  engine::Ref<engine::ui::TextLabel> _messages;
  engine::Ref<engine::ui::TextLabel> _lastMessages;
  engine::Ref<engine::ui::TextLabel> _messageCooldownText;
  engine::Ref<engine::ui::Button> _chatButton;
  engine::Ref<engine::Object> _chatPanel;
  engine::Ref<engine::Object> _chatOpenPanel;

  void SendMessageToServer();
  void ClearInput();
  void EnableMessageSending();
  void ReconnectToChat();
  void ShowMessages(const std::string& channelName);

  [[nodiscard]] services::ChatClient* Client() const { return _chatClient.get(); }

  // The chat service's notices.
  void DebugReturn(int level, const std::string& message) override;
  void OnDisconnected() override;
  void OnConnected() override;
  void OnChatStateChange(services::ChatState state) override;
  void OnGetMessages(const std::string& channelName, const std::vector<std::string>& senders,
                     const std::vector<std::string>& messages) override;
  void OnPrivateMessage(const std::string& sender, const std::string& message, const std::string& channelName) override;
  void OnSubscribed(const std::vector<std::string>& channels, const std::vector<bool>& results) override;
  void OnUnsubscribed(const std::vector<std::string>& channels) override;
  void OnStatusUpdate(const std::string& user, int status, bool gotMessage, const std::string& message) override;
  void OnUserSubscribed(const std::string& channel, const std::string& user) override;
  void OnUserUnsubscribed(const std::string& channel, const std::string& user) override;

 protected:
  void OnStart() override;
  void OnLateUpdate() override;
  void OnDestroy() override;

 private:
  void Connect();
  engine::Routine SubscribeWhenRoomReady();
  engine::Routine UpdateMessageCooldown(int seconds);
  void AppendLine(const std::string& sender, const std::string& message);

  std::unique_ptr<services::ChatClient> _chatClient;
  std::deque<std::string> _lines;
};

// The older chat box still in the scenes: it only empties its input.
class ChatSystem : public engine::Component {
 public:
  engine::Ref<engine::ui::InputField> _input;
  void SendMessage();
};

}  // namespace game
