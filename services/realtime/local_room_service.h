#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "services/realtime/local_chat_service.h"
#include "services/realtime/realtime_config.h"
#include "services/realtime/room_types.h"

namespace services {

class RoomClient;

// The hosted room service, standing in-process for every world of the process. Its clock moves
// only when Tick is called, once per lockstep frame after every world has stepped, so what a
// frame sends arrives in the next frame's service notices at the soonest, in any world order.
// Each application, version and region has rooms and players of its own.
class LocalRoomService {
 public:
  struct Options {
    std::uint64_t seed = 1;
    NetworkConditions conditions;  // of every client, until set for one
    std::int32_t startOffset = 0;
    // What the hosted server refuses: a destroy from anyone but the object's owner or the
    // room's master, and a room property write from anyone but the master that holds the
    // synchronised scene or one of `masterOnlyRoomProperties` (refused whole, like a failed
    // compare-and-set). A harness switches it off to see each client's own checks.
    bool serverRules = true;
    // The application's own, as its server is configured; every client of it holds to the same
    // list in what it hears, whatever the server lets through.
    std::vector<std::string> masterOnlyRoomProperties{};
  };
  // A client whose world has not stepped for this long is dropped, like a dead phone.
  static constexpr double kDropAfterMs = 20000;
  static constexpr double kRoomListIntervalMs = 1000;

  LocalRoomService();
  explicit LocalRoomService(Options options);
  LocalRoomService(const LocalRoomService&) = delete;
  LocalRoomService& operator=(const LocalRoomService&) = delete;
  ~LocalRoomService();

  void Tick(double seconds);
  [[nodiscard]] double Milliseconds() const { return now_; }
  [[nodiscard]] std::int32_t ServerTimestamp() const;
  // The timestamp's reading at service time 0.
  void SetStartOffset(std::int32_t offset) { startOffset_ = offset; }
  [[nodiscard]] const RealtimeConfig& Config() const { return config_; }
  // The text chat of the same process, beside the rooms.
  [[nodiscard]] LocalChatService& Chat() { return chat_; }

  void SetDefaultConditions(const NetworkConditions& conditions);
  void SetConditions(const RoomClient& client, const NetworkConditions& conditions);
  [[nodiscard]] NetworkConditions ConditionsOf(const RoomClient& client) const;

  struct RoomSummary {
    std::string name;
    std::string lobby;
    int playerCount = 0;
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
  };
  // The rooms a client would meet with these settings, by name (for the console).
  [[nodiscard]] std::vector<RoomSummary> Rooms(const std::string& appId, const std::string& appVersion,
                                               const std::string& region) const;

 private:
  friend class RoomClient;
  friend class RawRoomRequests;

  struct Packet {
    double due = 0;
    std::uint64_t order = 0;
    std::function<void()> run;
  };
  struct Link {
    int id = 0;
    RoomClient* client = nullptr;  // none once its world is gone
    NetworkConditions conditions;
    double lastUp = 0;
    double lastDown = 0;
    double lastStep = 0;
    std::deque<Packet> up;
    bool connected = false;
    // The phone lost its network: it leaves its room at the next tick, like any other news.
    bool lost = false;
    int session = 0;
    int epoch = 0;
    std::string space;
    std::optional<std::string> lobby;
    std::map<std::string, RoomInfo> listed;  // the room list as the client last heard it
    double nextListAt = 0;
    std::string room;
    int actor = 0;
  };
  struct ViewRecord {
    std::string path;
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    int viewId = 0;
    int group = 0;
  };
  struct CacheEntry {
    int sender = 0;
    bool isView = false;
    int code = 0;
    RoomValue content;
    ViewRecord view;
  };
  struct Member {
    int link = 0;
    std::string nickName;
    RoomTable properties;
  };
  struct Room {
    std::string name;
    std::string lobby;
    RoomOptions options;
    RoomTable properties;
    std::map<int, Member> members;  // by actor number
    int master = 0;
    int nextActor = 1;
    std::vector<CacheEntry> cache;
    double emptySince = -1;
  };

  // For the room client.
  int Attach(RoomClient& client);
  void Detach(int link);
  void Seen(int link);
  void Up(int link, bool reliable, std::function<void(Link&)> run);
  void Down(Link& link, bool reliable, bool roomScoped, std::function<void(RoomClient&)> deliver);

  void HandleConnect(Link& link, int session, const std::string& appId, const std::string& appVersion,
                     const std::string& region);
  void HandleDisconnect(Link& link, DisconnectCause cause);
  void HandleJoinLobby(Link& link, const std::string& lobby);
  void HandleLeaveLobby(Link& link);
  void HandleRoomRequest(Link& link, int epoch, int mode, const std::string& name, const RoomOptions& options,
                         const std::string& lobby, const std::string& nickName);
  void HandleLeave(Link& link, int epoch);
  void HandleRoomProperties(Link& link, const RoomTable& properties, const std::optional<RoomTable>& expected);
  void HandleRoomFlags(Link& link, std::optional<bool> open, std::optional<bool> visible);
  // `actor`: whose properties (0: the writer's own).
  void HandlePlayerProperties(Link& link, int actor, const RoomTable& properties);
  void HandleEvent(Link& link, int code, const RoomValue& content, const RaiseEventOptions& options, bool reliable);
  void HandleClearCache(Link& link);
  void HandleInstantiate(Link& link, const ViewRecord& view);
  void HandleDestroy(Link& link, int viewId);
  void HandleRemoteCall(Link& link, int viewId, int targetActor, bool others, const std::string& method,
                        const RoomArray& args, std::int32_t sent);
  void HandleStream(Link& link, int viewId, const RoomArray& items, std::int32_t sent);
  void HandleCloseConnection(Link& link, int actor);

  Room* RoomOf(const Link& link);
  void Join(Link& link, Room& room, const std::string& nickName, bool created);
  void RemoveFromRoom(Link& link);
  void SendToMembers(Room& room, int except, bool reliable, const std::function<void(RoomClient&)>& deliver);
  // The synchronised scene, or one of the application's `masterOnlyRoomProperties`.
  [[nodiscard]] bool IsMasterOnly(std::string_view key) const;
  [[nodiscard]] bool WritesMasterOnly(const RoomTable& properties) const;
  // The room's record of a networked object, by its view id; null when there is none.
  [[nodiscard]] static const CacheEntry* FindViewEntry(const Room& room, int viewId);
  [[nodiscard]] std::map<std::string, RoomInfo> ListOf(const std::string& space, const std::string& lobby) const;
  void RefreshRoomLists();
  void ExpireEmptyRooms();
  void DropSilentClients();
  void DropLostClients();
  [[nodiscard]] double Delay(const Link& link);
  [[nodiscard]] bool Lost(const Link& link);

  RealtimeConfig config_;
  LocalChatService chat_;
  Options options_;
  std::mt19937_64 random_;
  std::int64_t nowMicros_ = 0;  // whole microseconds, so frames add up without drift
  double now_ = 0;
  std::int32_t startOffset_ = 0;
  std::uint64_t order_ = 0;
  int nextLink_ = 1;
  std::map<int, Link> links_;
  std::map<std::string, std::map<std::string, Room>> spaces_;  // rooms by name, per app, version and region
};

}  // namespace services
