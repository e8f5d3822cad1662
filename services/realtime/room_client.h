#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/ref.h"
#include "services/realtime/room_types.h"

namespace engine {
class Object;
class World;
}  // namespace engine

namespace services {

class LocalRoomService;
class NetworkView;
class RoomCallbacks;

// One world's client of the room service. States: Disconnected → ConnectingToMasterServer →
// ConnectedToMasterServer ⇄ (JoiningLobby → JoinedLobby); from the master or a lobby, Joining →
// Joined (or back on a refusal); leaving goes to ConnectedToMasterServer, disconnecting to
// Disconnected. Every answer of the service arrives as a notice in the world's service-notice
// phase; a call in the wrong state warns and returns false.
class RoomClient {
 public:
  struct Settings {
    std::string appId;
    std::string appVersion;
    std::string fixedRegion;  // empty: the best region
    bool useNameServer = true;
  };
  // The room property the service keeps the synchronised scene under.
  static constexpr const char* kSceneProperty = "curScn";

  RoomClient(engine::World& world, LocalRoomService& service);
  RoomClient(const RoomClient&) = delete;
  RoomClient& operator=(const RoomClient&) = delete;
  ~RoomClient();

  // Gives a world its client of the process's service.
  static RoomClient& Install(engine::World& world, LocalRoomService& service);
  [[nodiscard]] static bool IsInstalled(engine::World& world);
  static RoomClient& Of(engine::World& world);
  static RoomClient& Current();

  [[nodiscard]] Settings& GetSettings() { return settings_; }
  [[nodiscard]] engine::World& GetWorld() const { return world_; }
  [[nodiscard]] LocalRoomService* Service() const { return service_; }

  // Connection.
  bool ConnectUsingSettings();
  bool ConnectToRegion(const std::string& region);
  void Disconnect();
  [[nodiscard]] ClientState State() const { return state_; }
  [[nodiscard]] bool IsConnected() const;
  // Connected with no request of its own under way: on the master, in a lobby or in a room.
  [[nodiscard]] bool IsConnectedAndReady() const;
  [[nodiscard]] const std::string& CurrentRegion() const { return region_; }
  [[nodiscard]] const std::string& CurrentAppId() const { return appId_; }
  [[nodiscard]] int Ping() const;
  [[nodiscard]] std::int32_t ServerTimestamp() const;
  [[nodiscard]] const std::string& NickName() const { return nickName_; }
  void SetNickName(std::string name) { nickName_ = std::move(name); }

  // Lobbies; "" is the default lobby.
  bool JoinLobby(const std::string& lobby = "");
  void LeaveLobby();
  [[nodiscard]] bool InLobby() const { return state_ == ClientState::JoinedLobby; }
  [[nodiscard]] const std::string& CurrentLobby() const { return lobby_; }

  // Rooms. Without a lobby a room goes to the one the client is in (or the default one).
  bool CreateRoom(const std::string& name, const RoomOptions& options = {},
                  const std::optional<std::string>& lobby = std::nullopt);
  bool JoinRoom(const std::string& name);
  bool JoinOrCreateRoom(const std::string& name, const RoomOptions& options = {},
                        const std::optional<std::string>& lobby = std::nullopt);
  void LeaveRoom();
  [[nodiscard]] bool InRoom() const { return room_.has_value(); }
  [[nodiscard]] std::string RoomName() const;
  [[nodiscard]] int PlayerCount() const;
  [[nodiscard]] int MaxPlayers() const;
  [[nodiscard]] bool IsOpen() const;
  [[nodiscard]] bool IsVisible() const;
  bool SetOpen(bool open);
  bool SetVisible(bool visible);
  [[nodiscard]] const RoomTable& RoomProperties() const;
  // Plain writes show here at once; with expected values (null: missing or null) the service
  // applies the change only when they all match, and it shows once the service says so.
  bool SetRoomProperties(const RoomTable& properties, const std::optional<RoomTable>& expected = std::nullopt);
  bool SetLocalPlayerProperties(const RoomTable& properties);
  // By ascending actor number.
  [[nodiscard]] std::vector<const RoomPlayer*> PlayerList() const;
  [[nodiscard]] const RoomPlayer* Player(int actorNumber) const;
  [[nodiscard]] const RoomPlayer* LocalPlayer() const;
  [[nodiscard]] int LocalActorNumber() const;
  [[nodiscard]] bool IsMasterClient() const;
  [[nodiscard]] int MasterClientActorNumber() const;
  // The master only: the service drops that player's connection.
  bool CloseConnection(int actorNumber);

  // Events.
  bool RaiseEvent(int code, const RoomValue& content, const RaiseEventOptions& options, bool reliable = true);
  bool ClearRoomCache();

  // Networked objects: made here at once and on every other client of the room, later joiners
  // too. Null, and an error, for a path with no template.
  engine::Object* Instantiate(const std::string& path, const glm::vec3& position, const glm::quat& rotation,
                              int group = 0);
  // The owner only; every client loses the object.
  bool Destroy(engine::Object& object);
  [[nodiscard]] NetworkView* FindView(int viewId) const;
  [[nodiscard]] std::vector<NetworkView*> Views() const;
  void SetSerializationRate(int perSecond);
  [[nodiscard]] int SerializationRate() const { return serializationRate_; }
  void SetSendRate(int perSecond);
  [[nodiscard]] int SendRate() const { return sendRate_; }

  // Scenes: loads the scene here; the master with automatic sync on makes it the room's scene,
  // which synced clients follow. Room traffic waits until the loaded scene is active.
  bool LoadLevel(const std::string& scene);
  void SetAutomaticallySyncScene(bool sync) { syncScene_ = sync; }
  [[nodiscard]] bool AutomaticallySyncScene() const { return syncScene_; }
  [[nodiscard]] bool IsMessageQueueHeld() const { return held_; }

 private:
  friend class LocalRoomService;
  friend class NetworkView;
  friend class RawRoomRequests;

  struct Room {
    std::string name;
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    bool cleanupCacheOnLeave = true;
    RoomTable properties;
    std::map<int, RoomPlayer> players;
    int master = 0;
    int localActor = 0;
  };
  struct Inbound {
    double due = 0;
    int session = 0;
    int epoch = 0;
    bool roomScoped = false;
    std::function<void(RoomClient&)> deliver;
  };
  enum class JoinMode { Create, Join, JoinOrCreate };

  bool Connect(const std::string& region);
  bool RequestRoom(JoinMode mode, const std::string& name, const RoomOptions& options,
                   const std::optional<std::string>& lobby);
  [[nodiscard]] bool Require(bool ok, const std::string& call) const;
  [[nodiscard]] bool RequireRoom(const std::string& call) const;
  void OnServiceNotices();
  void Drain();
  void SerializeViews();
  void Deliver(Inbound inbound);
  template <class Notice>
  void Notify(Notice&& notice);
  void DestroyNetworkedObjects(const std::function<bool(const NetworkView&)>& which);
  void LoseConnection(DisconnectCause cause);
  void LeaveRoomObjects();
  void FollowRoomScene();
  engine::Object* Spawn(const std::string& path, const glm::vec3& position, const glm::quat& rotation, int viewId,
                        int owner, int group);
  void ViewGone(NetworkView& view);
  bool RemoteCall(NetworkView& view, const std::string& method, RpcTarget target, const RoomArray& args);
  void RunRemoteCall(int viewId, const std::string& method, const RoomArray& args, const RemoteCallInfo& info);
  void MarkMaster();

  // What the service tells this client.
  void ReceiveConnected(const std::string& appId, const std::string& region);
  void ReceiveDisconnected(DisconnectCause cause);
  void ReceiveJoinedLobby(const std::string& lobby, const std::vector<RoomInfo>& rooms);
  void ReceiveLeftLobby();
  void ReceiveRoomList(const std::string& lobby, const std::vector<RoomInfo>& rooms);
  void ReceiveJoined(Room room, bool created);
  void ReceiveJoinFailed(bool create, int code, const std::string& message);
  void ReceiveLeft();
  void ReceivePlayerEntered(const RoomPlayer& player);
  void ReceivePlayerLeft(int actor);
  void ReceiveMasterSwitched(int actor);
  void ReceiveRoomProperties(const RoomTable& changed, int writer);
  void ReceiveRoomFlags(bool open, bool visible);
  void ReceivePlayerProperties(int actor, const RoomTable& changed, int writer);
  void ReceiveEvent(int code, const RoomValue& content, int sender);
  void ReceiveInstantiate(const std::string& path, const glm::vec3& position, const glm::quat& rotation, int viewId,
                          int owner, int group);
  void ReceiveDestroy(int viewId, int sender);
  void ReceiveStream(int viewId, const RoomArray& items, int sender, std::int32_t sent);

  engine::World& world_;
  LocalRoomService* service_;
  int link_ = 0;
  int hook_ = 0;
  Settings settings_;
  std::string nickName_;
  ClientState state_ = ClientState::Disconnected;
  std::string region_;
  std::string appId_;
  std::string lobby_;
  std::string pendingLobby_;
  bool joiningFromLobby_ = false;  // a refused join goes back there
  int session_ = 0;
  int epoch_ = 0;
  std::optional<Room> room_;
  const RoomTable noProperties_;
  std::deque<Inbound> inbox_;
  std::map<int, engine::Ref<NetworkView>> views_;
  int nextView_ = 1;
  int serializationRate_ = 10;
  int sendRate_ = 30;
  double nextSerializeAt_ = 0;
  bool syncScene_ = false;
  bool held_ = false;
  std::string loadingLevel_;
};

}  // namespace services
