/*
 * Passes chat between the clients of one process through a flat list of client and channel pairs.
 * Clients call in directly; the effects on others are written into their channel records and
 * notice queues, and their listeners hear of them in their own Service step. Only clients with
 * equal application ids reach each other, even on channels of the same name.
 */
#include "services/realtime/local_chat_service.h"

#include <algorithm>

#include "services/realtime/chat_client.h"

namespace services {

// A client is listed once, however many times it connects.
bool LocalChatService::Connect(ChatClient& client) {
  if (std::find(clients_.begin(), clients_.end(), &client) == clients_.end()) clients_.push_back(&client);
  return true;
}

bool LocalChatService::IsSubscribed(const ChatClient& client, const std::string& channel) const {
  return std::any_of(subscriptions_.begin(), subscriptions_.end(),
                     [&](const Subscription& held) { return held.client == &client && held.channel == channel; });
}

void LocalChatService::Subscribe(ChatClient& client, const std::string& channel) {
  // Runs before the new entry is added and skips the client's own entries, so a newcomer gets no
  // notice of itself.
  for (const Subscription& held : subscriptions_) {
    if (held.channel != channel || held.client == &client || held.client->appId_ != client.appId_) continue;
    ChatClient* other = held.client;
    other->Queue([other, channel, user = client.userId_] { other->listener_.OnUserSubscribed(channel, user); });
  }
  subscriptions_.push_back({&client, channel});
}

void LocalChatService::Publish(ChatClient& client, const std::string& channel, const std::string& message) {
  // The sender hears its own message too, like every subscriber.
  for (const Subscription& held : subscriptions_) {
    if (held.channel != channel || held.client->appId_ != client.appId_) continue;
    ChatClient* receiver = held.client;
    // The record is filled at publishing time, so a receiver's channel can already hold a message
    // its listener has not been told of. The entry is created here if the receiver has none.
    ChatChannel& seen = receiver->channels_[channel];
    seen.Name = channel;
    seen.Senders.push_back(client.userId_);
    seen.Messages.push_back(message);
    receiver->Queue([receiver, channel, sender = client.userId_, message] {
      receiver->listener_.OnGetMessages(channel, {sender}, {message});
    });
  }
}

void LocalChatService::Leave(ChatClient& client) {
  std::vector<std::string> left;
  // The client's entries go before anyone is told, so it is not among those notified. A second
  // call, as when a dropped client is later destroyed, finds nothing left and sends nothing.
  std::erase_if(subscriptions_, [&](const Subscription& held) {
    if (held.client != &client) return false;
    left.push_back(held.channel);
    return true;
  });
  for (const std::string& channel : left) {
    for (const Subscription& held : subscriptions_) {
      if (held.channel != channel || held.client->appId_ != client.appId_) continue;
      ChatClient* other = held.client;
      other->Queue([other, channel, user = client.userId_] { other->listener_.OnUserUnsubscribed(channel, user); });
    }
  }
  std::erase(clients_, &client);
}

// Goes through the client's own Drop, which calls back into Leave, so the other subscribers are
// told as for any departure.
void LocalChatService::Cut(ChatClient& client) {
  if (client.state_ != ChatState::ConnectedToFrontEnd) return;
  client.Drop(ChatDisconnectCause::DisconnectByServer);
}

std::vector<std::string> LocalChatService::Subscribers(const std::string& appId, const std::string& channel) const {
  std::vector<std::string> users;
  for (const Subscription& held : subscriptions_) {
    if (held.channel == channel && held.client->appId_ == appId) users.push_back(held.client->userId_);
  }
  return users;
}

}  // namespace services
