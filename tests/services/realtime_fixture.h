#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "services/realtime/local_room_service.h"
#include "services/realtime/lockstep.h"
#include "services/realtime/network_view.h"
#include "services/realtime/room_callbacks.h"
#include "services/realtime/room_client.h"

namespace testing_support {

// Hears every notice of its world and writes it down as one short line.
class NoticeRecorder : public services::RoomCallbacks {
 public:
  std::vector<std::string> lines;
  std::vector<std::string> eventScenes;  // the active scene when each event arrived

  [[nodiscard]] bool Heard(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  [[nodiscard]] std::vector<std::string> Starting(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const auto& line : lines) {
      if (line.starts_with(prefix)) found.push_back(line);
    }
    return found;
  }

  void OnConnectedToMaster() override { lines.push_back("connected"); }
  void OnDisconnected(services::DisconnectCause cause) override {
    lines.push_back(std::string("disconnected ") + services::ToString(cause));
  }
  void OnJoinedLobby() override { lines.push_back("joined lobby"); }
  void OnLeftLobby() override { lines.push_back("left lobby"); }
  void OnRoomListUpdate(const std::vector<services::RoomInfo>& rooms) override {
    std::string line = "list";
    for (const auto& room : rooms) {
      line += " " + room.name + (room.removedFromList ? "(removed)" : "") + ":" + std::to_string(room.playerCount) +
              "/" + std::to_string(room.maxPlayers) + (room.isOpen ? "" : ",closed") +
              (room.customProperties.empty() ? "" : "," + services::ToString(room.customProperties));
    }
    lines.push_back(line);
  }
  void OnCreatedRoom() override { lines.push_back("created"); }
  void OnCreateRoomFailed(int code, const std::string& message) override {
    lines.push_back("create failed " + std::to_string(code) + " " + message);
  }
  void OnJoinedRoom() override { lines.push_back("joined"); }
  void OnJoinRoomFailed(int code, const std::string& message) override {
    lines.push_back("join failed " + std::to_string(code) + " " + message);
  }
  void OnLeftRoom() override { lines.push_back("left room"); }
  void OnPlayerEnteredRoom(const services::RoomPlayer& player) override {
    lines.push_back("entered " + std::to_string(player.actorNumber));
  }
  void OnPlayerLeftRoom(const services::RoomPlayer& player) override {
    lines.push_back("player left " + std::to_string(player.actorNumber));
  }
  void OnMasterClientSwitched(const services::RoomPlayer& master) override {
    lines.push_back("master " + std::to_string(master.actorNumber));
  }
  void OnRoomPropertiesUpdate(const services::RoomTable& changed, int writer) override {
    lines.push_back("room properties " + services::ToString(changed) + " by " + std::to_string(writer));
  }
  void OnPlayerPropertiesUpdate(const services::RoomPlayer& target, const services::RoomTable& changed,
                                int writer) override {
    lines.push_back("player properties " + std::to_string(target.actorNumber) + " " + services::ToString(changed) +
                    " by " + std::to_string(writer));
  }
  void OnEvent(int code, const services::RoomValue& content, int sender) override {
    eventScenes.push_back(GetWorld().Scenes().ActiveSceneName());
    lines.push_back("event " + std::to_string(code) + " " + content.ToString() + " from " + std::to_string(sender));
  }
};

// A networked test object: streams one number, answers "Hit", and notes what the room told it.
class Probe : public engine::Component, public services::StreamObserver, public services::InstantiateObserver {
 public:
  int viewIdAtCreate = -1;
  bool instantiated = false;
  int value = 0;
  std::vector<int> received;
  std::size_t lastCount = 0;
  std::vector<std::string> hits;

  void OnSerializeView(services::RoomStream& stream) override {
    if (stream.IsWriting()) {
      stream.SendNext(value);
      stream.SendNext("probe");
      return;
    }
    lastCount = stream.Count();
    const services::RoomValue first = stream.ReceiveNext();
    const services::RoomValue second = stream.ReceiveNext();
    if (first.IsInt() && second.IsString() && second.String() == "probe") received.push_back(first.Int());
  }
  void OnNetworkInstantiate(services::NetworkView& /*view*/) override { instantiated = true; }

 protected:
  void OnCreate() override {
    auto* view = GetObject().GetComponent<services::NetworkView>();
    if (view == nullptr) return;
    viewIdAtCreate = view->ViewId();
    view->AddRemoteCall(*this, "Hit", [this](const services::RoomArray& args, const services::RemoteCallInfo& info) {
      hits.push_back(args.at(0).String() + " from " + std::to_string(info.sender));
    });
  }
};

// Several worlds, each a phone with its room client, on one service, stepped in lockstep.
class RoomTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  explicit RoomTest(services::LocalRoomService::Options options = {}) : service_(options) {}

  // Player n (from 1) in the scene "Lobby"; scenes "Arena" and "Track" exist, and the template
  // "Probe".
  engine::World& AddWorld() {
    engine::WorldOptions options;
    options.name = "player" + std::to_string(worlds_.size() + 1);
    options.seed = worlds_.size() + 1;
    auto& world = *worlds_.emplace_back(std::make_unique<engine::World>(options));
    lockstep_.Add(world);
    const engine::World::Scope scope(world);
    const std::size_t index = worlds_.size() - 1;
    builds_.emplace_back();
    for (const char* scene : {"Lobby", "Arena", "Track"}) {
      world.Scenes().Register(scene, [this, index, name = std::string(scene)](engine::World&) { ++builds_[index][name]; });
    }
    world.GetResources().Register("Probe", [](engine::World& w) -> engine::Object& {
      engine::Object& object = w.CreateObject("Probe");
      object.AddComponent<Probe>();
      return object;
    });
    world.Scenes().LoadScene("Lobby");
    services::RoomClient::Install(world, service_);
    engine::Object& ears = world.CreateObject("Ears");
    world.KeepAcrossScenes(ears);
    recorders_.push_back(&ears.AddComponent<NoticeRecorder>());
    world.Step(kFrame);
    return world;
  }
  void AddWorlds(int count) {
    for (int i = 0; i < count; ++i) AddWorld();
  }

  engine::World& World(int player) { return *worlds_.at(static_cast<std::size_t>(player - 1)); }
  services::RoomClient& Client(int player) { return services::RoomClient::Of(World(player)); }
  NoticeRecorder& Notices(int player) { return *recorders_.at(static_cast<std::size_t>(player - 1)); }
  // How often a player's world has built a scene.
  int Builds(int player, const std::string& scene) { return builds_.at(static_cast<std::size_t>(player - 1))[scene]; }
  // Like a phone that dies: its world is gone without a word to the service.
  void Kill(int player) {
    lockstep_.Remove(World(player));
    worlds_.at(static_cast<std::size_t>(player - 1)).reset();
    recorders_.at(static_cast<std::size_t>(player - 1)) = nullptr;
  }
  void Pause(int player) { lockstep_.Remove(World(player)); }
  void Resume(int player) { lockstep_.Add(World(player)); }

  void Frames(int count = 1) { lockstep_.Frames(count, kFrame); }
  // Frames until done holds; false when it never did within the limit.
  bool Until(const std::function<bool()>& done, int limit = 600) { return lockstep_.Until(done, limit, kFrame); }
  // Runs a call in a player's world, as its game code would.
  template <class Call>
  auto In(int player, Call&& call) {
    const engine::World::Scope scope(World(player));
    return call(Client(player));
  }

  void Connect(int player) {
    In(player, [](services::RoomClient& client) { return client.ConnectUsingSettings(); });
    ASSERT_TRUE(Until([&] { return Client(player).State() == services::ClientState::ConnectedToMasterServer; }));
  }
  // Players in order: the first creates the room, the others join it.
  void EnterRoom(const std::vector<int>& players, const std::string& room = "room",
                 services::RoomOptions options = {}) {
    for (const int player : players) {
      if (Client(player).State() == services::ClientState::Disconnected) Connect(player);
      In(player, [&](services::RoomClient& client) { return client.JoinOrCreateRoom(room, options); });
      ASSERT_TRUE(Until([&] { return Client(player).InRoom(); })) << "player " << player;
    }
    Frames(2);
  }
  [[nodiscard]] bool LoggedWarning(int player, const std::string& text) {
    for (const auto& entry : World(player).GetLog().Entries()) {
      if (entry.level != engine::LogLevel::Info && entry.text.find(text) != std::string::npos) return true;
    }
    return false;
  }

  services::LocalRoomService service_;
  services::Lockstep lockstep_{service_};
  std::vector<std::unique_ptr<engine::World>> worlds_;
  std::vector<NoticeRecorder*> recorders_;
  std::vector<std::map<std::string, int>> builds_;
};

}  // namespace testing_support
