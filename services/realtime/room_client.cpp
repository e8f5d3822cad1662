/*
 * Runs one world's side of the room connection as a state machine. Outgoing calls check the state,
 * change local data and queue a closure for the service through Up; the Receive methods apply what
 * comes back and tell components through Notify. Incoming deliveries wait in inbox_ until the
 * frame hook drains them, and are dropped when session_, or epoch_ for room traffic, has moved on
 * since they were stamped. A scene load holds the inbox until it ends. Objects made by Spawn are
 * tracked by view id in views_, which remote calls, streams and destroys all look up.
 */
#include "services/realtime/room_client.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "services/realtime/local_room_service.h"
#include "services/realtime/network_view.h"
#include "services/realtime/room_callbacks.h"

namespace services {

namespace {

// Owns the client of each world; the slot stays null until Install fills it.
const engine::WorldLocal<std::unique_ptr<RoomClient>> installed;

// These values cross to HandleRoomRequest as a plain int, so renumbering one changes what the
// service is asked to do.
enum RequestMode { kCreate = 0, kJoin = 1, kJoinOrCreate = 2 };

}  // namespace

RoomClient::RoomClient(engine::World& world, LocalRoomService& service)
    : world_(world), service_(&service), nickName_(world.Name()) {
  // The service and the frame hook both hold on to this object from here, so it must stay at one
  // address until the destructor undoes both.
  link_ = service.Attach(*this);
  hook_ = world.AddFrameHook(engine::FramePhase::ServiceNotices, [this] { OnServiceNotices(); });
  const RealtimeConfig& config = service.Config();
  // A copy: ConnectUsingSettings works from these values, while the region check and the best
  // region are read from the service's configuration at each connect.
  settings_ = Settings{config.appId, config.appVersion, config.fixedRegion, config.useNameServer};
}

RoomClient::~RoomClient() {
  // The hook's lambda holds this, so it goes before anything it uses does.
  world_.RemoveFrameHook(hook_);
  if (service_ != nullptr) service_->Detach(link_);
}

RoomClient& RoomClient::Install(engine::World& world, LocalRoomService& service) {
  auto& slot = installed.Get(world);
  // The new client is built, and attached to the service, before the assignment destroys the old
  // one. References from an earlier Install or Of on this world dangle afterwards.
  slot = std::make_unique<RoomClient>(world, service);
  return *slot;
}

bool RoomClient::IsInstalled(engine::World& world) { return installed.Get(world) != nullptr; }

RoomClient& RoomClient::Of(engine::World& world) {
  auto& slot = installed.Get(world);
  // A missing client is a setup error, not a runtime state; code that may run without one asks
  // IsInstalled first.
  if (slot == nullptr) throw std::logic_error("the world has no room client");
  return *slot;
}

RoomClient& RoomClient::Current() { return Of(engine::World::Current()); }

// Hands ok back, so a caller can log the refusal and bail out in one expression.
bool RoomClient::Require(bool ok, const std::string& call) const {
  if (!ok) engine::LogTo(world_, engine::LogLevel::Warning, "Room: " + call + " refused in state " + ToString(state_));
  return ok;
}

bool RoomClient::RequireRoom(const std::string& call) const { return Require(InRoom(), call); }

bool RoomClient::IsConnected() const {
  // Waiting states such as Joining, JoiningLobby and Leaving count as connected;
  // IsConnectedAndReady leaves them out, because an answer is still due there.
  return state_ != ClientState::Disconnected && state_ != ClientState::Disconnecting &&
         state_ != ClientState::ConnectingToMasterServer;
}

bool RoomClient::IsConnectedAndReady() const {
  return state_ == ClientState::ConnectedToMasterServer || state_ == ClientState::JoinedLobby ||
         state_ == ClientState::Joined;
}

int RoomClient::Ping() const {
  if (service_ == nullptr || !IsConnected()) return 0;
  const NetworkConditions conditions = service_->ConditionsOf(*this);
  // Latency counts both ways and jitter once: 40 ms latency with 10 ms jitter gives 90.
  return 2 * conditions.latencyMs + conditions.jitterMs;
}

std::int32_t RoomClient::ServerTimestamp() const { return service_ != nullptr ? service_->ServerTimestamp() : 0; }

// Connection.

bool RoomClient::ConnectUsingSettings() {
  // Without a fixed region the service's best one is used. With neither a region nor a service,
  // Connect refuses for the missing service.
  return Connect(settings_.fixedRegion.empty() && service_ != nullptr ? service_->Config().bestRegion
                                                                      : settings_.fixedRegion);
}

bool RoomClient::ConnectToRegion(const std::string& region) { return Connect(region); }

bool RoomClient::Connect(const std::string& region) {
  // True from here on means only that the attempt began; the outcome arrives as
  // OnConnectedToMaster or OnDisconnected.
  if (!Require(state_ == ClientState::Disconnected, "Connect")) return false;
  if (service_ == nullptr) return Require(false, "Connect (no service)");
  if (!service_->Config().HasRegion(region)) {
    engine::LogTo(world_, engine::LogLevel::Warning, "Room: no region '" + region + "'");
    return false;
  }
  // Deliveries stamped for an earlier connection no longer match, so Deliver drops them instead of
  // letting them touch this one.
  ++session_;
  state_ = ClientState::ConnectingToMasterServer;
  // Without a network the request never leaves; the notice phase reports it.
  if (world_.Device().reachability == engine::DeviceProfile::NetworkReachability::NotReachable) return true;
  service_->Up(link_, true, [service = service_, session = session_, appId = settings_.appId, version = settings_.appVersion,
                             region](LocalRoomService::Link& link) {
    service->HandleConnect(link, session, appId, version, region);
  });
  return true;
}

void RoomClient::Disconnect() {
  if (state_ == ClientState::Disconnected || state_ == ClientState::Disconnecting) return;
  // The room is given up locally at once, but the state stays Disconnecting until
  // ReceiveDisconnected runs, and Connect is refused until then.
  state_ = ClientState::Disconnecting;
  LeaveRoomObjects();
  room_.reset();
  lobby_.clear();
  // Room traffic still on its way carries the old epoch and is dropped by Deliver.
  ++epoch_;
  if (service_ == nullptr) return;
  service_->Up(link_, true, [service = service_](LocalRoomService::Link& link) {
    service->HandleDisconnect(link, DisconnectCause::DisconnectByClientLogic);
  });
}

// Ends the connection from this side alone: unlike Disconnect it sends nothing and reaches
// Disconnected before returning. The link is marked lost so the service can tell.
void RoomClient::LoseConnection(DisconnectCause cause) {
  if (service_ != nullptr) {
    const auto found = service_->links_.find(link_);
    if (found != service_->links_.end()) {
      found->second.up.clear();  // what had not left the phone never will
      found->second.lost = true;
    }
  }
  inbox_.clear();
  ReceiveDisconnected(cause);
}

void RoomClient::ReceiveConnected(const std::string& appId, const std::string& region) {
  // An answer that comes after Disconnect was called is ignored, so it cannot bring the connection
  // back.
  if (state_ != ClientState::ConnectingToMasterServer) return;
  state_ = ClientState::ConnectedToMasterServer;
  appId_ = appId;
  region_ = region;
  Notify([](RoomCallbacks& callbacks) { callbacks.OnConnectedToMaster(); });
}

void RoomClient::ReceiveDisconnected(DisconnectCause cause) {
  // A connection closed by the master can cross the client's own disconnect: it ends once.
  if (state_ == ClientState::Disconnected) return;
  // State, room and ids are cleared before the notice goes out, so a listener may call Connect
  // from OnDisconnected and pass its state check.
  state_ = ClientState::Disconnected;
  LeaveRoomObjects();
  room_.reset();
  lobby_.clear();
  region_.clear();
  appId_.clear();
  ++epoch_;
  engine::LogTo(world_, engine::LogLevel::Info, std::string("Room: disconnected (") + ToString(cause) + ")");
  Notify([cause](RoomCallbacks& callbacks) { callbacks.OnDisconnected(cause); });
}

// Lobbies.

bool RoomClient::JoinLobby(const std::string& lobby) {
  // Already there: success, with no request and no new OnJoinedLobby. Asking for a different lobby
  // goes through the request below, without a LeaveLobby first.
  if (state_ == ClientState::JoinedLobby && lobby_ == lobby) return true;
  if (!Require(state_ == ClientState::ConnectedToMasterServer || state_ == ClientState::JoinedLobby, "JoinLobby")) {
    return false;
  }
  state_ = ClientState::JoiningLobby;
  // ReceiveJoinedLobby compares against this, so only the answer for the lobby asked for last is
  // taken.
  pendingLobby_ = lobby;
  service_->Up(link_, true, [service = service_, lobby](LocalRoomService::Link& link) { service->HandleJoinLobby(link, lobby); });
  return true;
}

void RoomClient::LeaveLobby() {
  if (state_ != ClientState::JoinedLobby) return;
  // Takes effect before the service answers; ReceiveLeftLobby later only passes on the notice and
  // touches no state.
  state_ = ClientState::ConnectedToMasterServer;
  lobby_.clear();
  service_->Up(link_, true, [service = service_](LocalRoomService::Link& link) { service->HandleLeaveLobby(link); });
}

void RoomClient::ReceiveJoinedLobby(const std::string& lobby, const std::vector<RoomInfo>& rooms) {
  if (state_ != ClientState::JoiningLobby || lobby != pendingLobby_) return;
  state_ = ClientState::JoinedLobby;
  lobby_ = lobby;
  // OnJoinedLobby comes before the first list, so a listener can prepare for the rooms it is about
  // to get.
  Notify([](RoomCallbacks& callbacks) { callbacks.OnJoinedLobby(); });
  Notify([&rooms](RoomCallbacks& callbacks) { callbacks.OnRoomListUpdate(rooms); });
}

void RoomClient::ReceiveLeftLobby() {
  Notify([](RoomCallbacks& callbacks) { callbacks.OnLeftLobby(); });
}

void RoomClient::ReceiveRoomList(const std::string& lobby, const std::vector<RoomInfo>& rooms) {
  // A list for a lobby left in the meantime, or arriving while another is being joined, is
  // dropped.
  if (state_ != ClientState::JoinedLobby || lobby_ != lobby) return;
  Notify([&rooms](RoomCallbacks& callbacks) { callbacks.OnRoomListUpdate(rooms); });
}

// Rooms.

bool RoomClient::CreateRoom(const std::string& name, const RoomOptions& options,
                            const std::optional<std::string>& lobby) {
  return RequestRoom(JoinMode::Create, name, options, lobby);
}

bool RoomClient::JoinRoom(const std::string& name) { return RequestRoom(JoinMode::Join, name, {}, std::nullopt); }

bool RoomClient::JoinOrCreateRoom(const std::string& name, const RoomOptions& options,
                                  const std::optional<std::string>& lobby) {
  return RequestRoom(JoinMode::JoinOrCreate, name, options, lobby);
}

bool RoomClient::RequestRoom(JoinMode mode, const std::string& name, const RoomOptions& options,
                             const std::optional<std::string>& lobby) {
  const char* call = mode == JoinMode::Create ? "CreateRoom" : mode == JoinMode::Join ? "JoinRoom" : "JoinOrCreateRoom";
  if (!Require(state_ == ClientState::ConnectedToMasterServer || state_ == ClientState::JoinedLobby, call)) {
    return false;
  }
  if (name.empty()) {
    engine::LogTo(world_, engine::LogLevel::Warning, std::string("Room: ") + call + " needs a room name");
    return false;
  }
  // The caller's lobby wins, then the one the client is in. For example, a client in lobby "a"
  // that names none asks for a room in "a".
  const std::string roomLobby = lobby ? *lobby : (state_ == ClientState::JoinedLobby ? lobby_ : "");
  const int requestMode = mode == JoinMode::Create ? kCreate : mode == JoinMode::Join ? kJoin : kJoinOrCreate;
  // Begins a new room stay. The service gets this number with the request, and views still
  // carrying an older one stop counting as this room's.
  ++epoch_;
  // Must be read before state_ changes on the next line. ReceiveJoinFailed uses it to go back to
  // the lobby, whose name lobby_ keeps until a join succeeds.
  joiningFromLobby_ = state_ == ClientState::JoinedLobby;
  state_ = ClientState::Joining;
  service_->Up(link_, true, [service = service_, epoch = epoch_, requestMode, name, options, roomLobby,
                             nick = nickName_](LocalRoomService::Link& link) {
    service->HandleRoomRequest(link, epoch, requestMode, name, options, roomLobby, nick);
  });
  return true;
}

void RoomClient::ReceiveJoined(Room room, bool created) {
  // LeaveRoom or Disconnect may have been called while the request was out; the late answer must
  // not put the client in the room.
  if (state_ != ClientState::Joining) return;
  state_ = ClientState::Joined;
  lobby_.clear();
  // Counts from 1 again in each room: ViewGone and RemoteCall tell old views from new by epoch_,
  // not by id alone.
  nextView_ = 1;
  // Objects kept from an earlier room stay where they are, but their ids belong to this room now.
  std::erase_if(views_, [this](const auto& entry) { return !entry.second || entry.second->epoch_ != epoch_; });
  room_ = std::move(room);
  // room_ is already set, so listeners can read the room in either notice; the creator hears both,
  // creation first.
  if (created) Notify([](RoomCallbacks& callbacks) { callbacks.OnCreatedRoom(); });
  Notify([](RoomCallbacks& callbacks) { callbacks.OnJoinedRoom(); });
  // Comes after the notices, so the components of the present scene hear of the join before the
  // room's scene is asked for. If a listener left the room meanwhile, there is nothing to follow.
  FollowRoomScene();
}

void RoomClient::ReceiveJoinFailed(bool create, int code, const std::string& message) {
  if (state_ != ClientState::Joining) return;
  // The client is back where it asked from before the notice, so a listener can try another room
  // straight from the failure callback.
  state_ = joiningFromLobby_ ? ClientState::JoinedLobby : ClientState::ConnectedToMasterServer;
  engine::LogTo(world_, engine::LogLevel::Warning,
                std::string("Room: ") + (create ? "create" : "join") + " refused (" + std::to_string(code) + "): " + message);
  if (create) {
    Notify([code, &message](RoomCallbacks& callbacks) { callbacks.OnCreateRoomFailed(code, message); });
  } else {
    Notify([code, &message](RoomCallbacks& callbacks) { callbacks.OnJoinRoomFailed(code, message); });
  }
}

void RoomClient::LeaveRoom() {
  if (state_ != ClientState::Joined && state_ != ClientState::Joining) return;
  // Raised before the request so the service gets the new number, while traffic of the room being
  // left no longer matches. Leaving is also allowed during Joining, when room_ is still empty.
  ++epoch_;
  LeaveRoomObjects();
  room_.reset();
  state_ = ClientState::Leaving;
  service_->Up(link_, true, [service = service_, epoch = epoch_](LocalRoomService::Link& link) { service->HandleLeave(link, epoch); });
}

void RoomClient::ReceiveLeft() {
  if (state_ != ClientState::Leaving) return;
  state_ = ClientState::ConnectedToMasterServer;
  Notify([](RoomCallbacks& callbacks) { callbacks.OnLeftRoom(); });
  // Leaving lands on the master server, even for a client that joined from a lobby, so listeners
  // get the same notice as after a fresh connect.
  Notify([](RoomCallbacks& callbacks) { callbacks.OnConnectedToMaster(); });
}

std::string RoomClient::RoomName() const { return room_ ? room_->name : std::string(); }
int RoomClient::PlayerCount() const { return room_ ? static_cast<int>(room_->players.size()) : 0; }
int RoomClient::MaxPlayers() const { return room_ ? room_->maxPlayers : 0; }
bool RoomClient::IsOpen() const { return room_ && room_->isOpen; }
bool RoomClient::IsVisible() const { return room_ && room_->isVisible; }

// The reference looks into room_ and ends with it; a caller that keeps the table past leaving must
// copy it.
const RoomTable& RoomClient::RoomProperties() const { return room_ ? room_->properties : noProperties_; }

bool RoomClient::SetOpen(bool open) {
  if (!RequireRoom("SetOpen")) return false;
  // Shown locally at once. Only the flag being set is sent, the other going as nullopt, and
  // ReceiveRoomFlags later overwrites both with the service's values.
  room_->isOpen = open;
  service_->Up(link_, true, [service = service_, open](LocalRoomService::Link& link) {
    service->HandleRoomFlags(link, open, std::nullopt);
  });
  return true;
}

bool RoomClient::SetVisible(bool visible) {
  if (!RequireRoom("SetVisible")) return false;
  room_->isVisible = visible;
  service_->Up(link_, true, [service = service_, visible](LocalRoomService::Link& link) {
    service->HandleRoomFlags(link, std::nullopt, visible);
  });
  return true;
}

void RoomClient::ReceiveRoomFlags(bool open, bool visible) {
  if (!room_) return;
  room_->isOpen = open;
  room_->isVisible = visible;
}

bool RoomClient::SetRoomProperties(const RoomTable& properties, const std::optional<RoomTable>& expected) {
  if (!RequireRoom("SetRoomProperties")) return false;
  // A plain write is visible here immediately. One with expected values depends on them, so the
  // local table stays as it is until ReceiveRoomProperties brings the change.
  if (!expected) {
    for (const auto& [key, value] : properties) room_->properties[key] = value;
  }
  service_->Up(link_, true, [service = service_, properties, expected](LocalRoomService::Link& link) {
    service->HandleRoomProperties(link, properties, expected);
  });
  return true;
}

void RoomClient::ReceiveRoomProperties(const RoomTable& changed, int writer) {
  if (!room_) return;
  RoomTable accepted = changed;
  // The room's decisions (its scene among them) are the master's: no reader hears anyone else's
  // write of them, so another player's room-level load takes only its own phone.
  if (writer != room_->master) {
    std::vector<std::string> ignored;
    for (auto entry = accepted.begin(); entry != accepted.end();) {
      // With master 1, a write by actor 3 of one master-only key and one ordinary key loses the
      // first and keeps the second; the same write by actor 1 skips this loop.
      if (service_->IsMasterOnly(entry->first)) {
        ignored.push_back("\"" + entry->first + "\"");
        entry = accepted.erase(entry);
      } else {
        ++entry;
      }
    }
    if (!ignored.empty()) {
      const bool one = ignored.size() == 1;
      engine::LogTo(world_, engine::LogLevel::Warning,
                    fmt::format("Room: Ignored room propert{} {} written by actor {}: only the master may write {}",
                                one ? "y" : "ies", fmt::join(ignored, ", "), writer, one ? "it" : "them"));
    }
    // With nothing left there is no notice, so listeners never hear an empty change caused by the
    // filter.
    if (accepted.empty()) return;
  }
  // Merged key by key, leaving keys not in the change alone, and done before the notice so that
  // RoomProperties already shows the new values to listeners.
  for (const auto& [key, value] : accepted) room_->properties[key] = value;
  Notify([&accepted, writer](RoomCallbacks& callbacks) { callbacks.OnRoomPropertiesUpdate(accepted, writer); });
  // The master's own write comes back late; following it could undo a load it asked for since.
  if (accepted.contains(kSceneProperty) && writer != room_->localActor) FollowRoomScene();
}

bool RoomClient::SetLocalPlayerProperties(const RoomTable& properties) {
  if (!RequireRoom("SetLocalPlayerProperties")) return false;
  // Seen locally before the service has it. The request names actor 0 rather than the local
  // number.
  for (const auto& [key, value] : properties) room_->players[room_->localActor].customProperties[key] = value;
  service_->Up(link_, true, [service = service_, properties](LocalRoomService::Link& link) {
    service->HandlePlayerProperties(link, 0, properties);
  });
  return true;
}

void RoomClient::ReceivePlayerProperties(int actor, const RoomTable& changed, int writer) {
  if (!room_) return;
  const auto found = room_->players.find(actor);
  if (found == room_->players.end()) return;
  // A player's table speaks for that player alone: readers take their own car name and whether
  // they are still in from it.
  if (writer != actor) {
    engine::LogTo(world_, engine::LogLevel::Warning,
                  fmt::format("Room: Ignored properties of actor {} written by actor {}: only that player may write them",
                              actor, writer));
    return;
  }
  for (const auto& [key, value] : changed) found->second.customProperties[key] = value;
  // A copy, because a listener may leave the room and so destroy room_ while the notice is still
  // going round.
  const RoomPlayer player = found->second;
  Notify([&](RoomCallbacks& callbacks) { callbacks.OnPlayerPropertiesUpdate(player, changed, writer); });
}

std::vector<const RoomPlayer*> RoomClient::PlayerList() const {
  std::vector<const RoomPlayer*> players;
  if (room_) {
    // The pointers look into room_->players: each ends when its player leaves or the room is
    // reset, so they are for immediate use.
    for (const auto& [actor, player] : room_->players) players.push_back(&player);
  }
  return players;
}

const RoomPlayer* RoomClient::Player(int actorNumber) const {
  if (!room_) return nullptr;
  const auto found = room_->players.find(actorNumber);
  return found == room_->players.end() ? nullptr : &found->second;
}

const RoomPlayer* RoomClient::LocalPlayer() const { return room_ ? Player(room_->localActor) : nullptr; }
// Outside a room this is -1 and the master's number is 0, so comparing the two never makes an
// unjoined client look like the master.
int RoomClient::LocalActorNumber() const { return room_ ? room_->localActor : -1; }
bool RoomClient::IsMasterClient() const { return room_ && room_->master == room_->localActor; }
int RoomClient::MasterClientActorNumber() const { return room_ ? room_->master : 0; }

void RoomClient::MarkMaster() {
  // Rewrites the flag on all players, so the former master loses it in the same pass. Needs room_
  // to be set.
  for (auto& [actor, player] : room_->players) player.isMasterClient = actor == room_->master;
}

void RoomClient::ReceivePlayerEntered(const RoomPlayer& player) {
  if (!room_) return;
  // Adds the player or replaces an entry already under that number. The two flags below are worked
  // out afresh from this client's point of view, whatever the incoming record says.
  RoomPlayer& entered = room_->players[player.actorNumber];
  entered = player;
  entered.isLocal = false;
  entered.isMasterClient = player.actorNumber == room_->master;
  const RoomPlayer copy = entered;
  Notify([&copy](RoomCallbacks& callbacks) { callbacks.OnPlayerEnteredRoom(copy); });
}

void RoomClient::ReceivePlayerLeft(int actor) {
  if (!room_) return;
  const auto found = room_->players.find(actor);
  if (found == room_->players.end()) return;
  // Copied before the erase, since the notice still needs the player's data. Listeners find the
  // player already gone from the list, and its objects already given up if the room cleans up.
  const RoomPlayer left = found->second;
  room_->players.erase(found);
  if (room_->cleanupCacheOnLeave) {
    DestroyNetworkedObjects([actor](const NetworkView& view) { return view.OwnerActorNumber() == actor; });
  }
  Notify([&left](RoomCallbacks& callbacks) { callbacks.OnPlayerLeftRoom(left); });
}

void RoomClient::ReceiveMasterSwitched(int actor) {
  if (!room_) return;
  // The number is kept even when that actor is not in the list; only the notice is skipped then.
  room_->master = actor;
  MarkMaster();
  const RoomPlayer* master = Player(actor);
  if (master == nullptr) return;
  const RoomPlayer copy = *master;
  Notify([&copy](RoomCallbacks& callbacks) { callbacks.OnMasterClientSwitched(copy); });
}

bool RoomClient::CloseConnection(int actorNumber) {
  if (!RequireRoom("CloseConnection")) return false;
  if (!IsMasterClient()) {
    engine::LogTo(world_, engine::LogLevel::Warning, "Room: only the master client may close a connection");
    return false;
  }
  // The master cannot close its own connection this way; LeaveRoom or Disconnect does that.
  // Nothing changes locally for the other player until ReceivePlayerLeft.
  if (actorNumber == room_->localActor || Player(actorNumber) == nullptr) {
    engine::LogTo(world_, engine::LogLevel::Warning,
                  "Room: no other player " + std::to_string(actorNumber) + " to close the connection of");
    return false;
  }
  service_->Up(link_, true, [service = service_, actorNumber](LocalRoomService::Link& link) {
    service->HandleCloseConnection(link, actorNumber);
  });
  return true;
}

// Events.

bool RoomClient::RaiseEvent(int code, const RoomValue& content, const RaiseEventOptions& options, bool reliable) {
  if (!RequireRoom("RaiseEvent")) return false;
  // The parameter is an int, so the range must be checked: 0 and 255 pass, 256 is refused. Nothing
  // is delivered to this client's own listeners here; OnEvent is reached through ReceiveEvent.
  if (code < 0 || code > 255) {
    engine::LogTo(world_, engine::LogLevel::Warning, "Room: event code " + std::to_string(code) + " is not a byte");
    return false;
  }
  service_->Up(link_, reliable, [service = service_, code, content, options, reliable](LocalRoomService::Link& link) {
    service->HandleEvent(link, code, content, options, reliable);
  });
  return true;
}

bool RoomClient::ClearRoomCache() {
  if (!RequireRoom("ClearRoomCache")) return false;
  service_->Up(link_, true, [service = service_](LocalRoomService::Link& link) { service->HandleClearCache(link); });
  return true;
}

void RoomClient::ReceiveEvent(int code, const RoomValue& content, int sender) {
  Notify([&](RoomCallbacks& callbacks) { callbacks.OnEvent(code, content, sender); });
}

// Networked objects.

engine::Object* RoomClient::Instantiate(const std::string& path, const glm::vec3& position,
                                        const glm::quat& rotation, int group) {
  if (!RequireRoom("Instantiate")) return nullptr;
  if (!world_.GetResources().Has(path)) {
    engine::LogTo(world_, engine::LogLevel::Error, "Room: cannot instantiate '" + path + "': no such resource");
    return nullptr;
  }
  // Ids are actor × 1000 + n: one more would take the next actor's first id.
  if (nextView_ >= 1000) {
    engine::LogTo(world_, engine::LogLevel::Error,
                  "Room: cannot instantiate '" + path + "': this player has made 999 networked objects in the room");
    return nullptr;
  }
  // Actor 2's first object gets 2001 and its last possible one 2999. The number is used up even if
  // Spawn then fails.
  const int viewId = room_->localActor * 1000 + nextView_++;
  // The object exists here before the service hears of it, so the caller can use it at once. A
  // failed spawn sends nothing.
  engine::Object* made = Spawn(path, position, rotation, viewId, room_->localActor, group);
  if (made == nullptr) return nullptr;
  service_->Up(link_, true, [service = service_, view = LocalRoomService::ViewRecord{path, position, rotation, viewId, group}](
                                LocalRoomService::Link& link) { service->HandleInstantiate(link, view); });
  return made;
}

// Shared by local and remote creation: builds the object, wires its view, then tells its
// observers. Returns null when the resource yields no object, in which case views_ is untouched.
engine::Object* RoomClient::Spawn(const std::string& path, const glm::vec3& position, const glm::quat& rotation,
                                  int viewId, int owner, int group) {
  engine::Ref<NetworkView> view;
  engine::Object* root = nullptr;
  {
    const engine::World::Scope scope(world_);
    // The view is wired before any component of the object wakes.
    const engine::World::ConstructionBatch batch(world_);
    root = world_.GetResources().Instantiate(path, position, rotation);
    if (root == nullptr) return nullptr;
    // A resource may bring its own NetworkView, with settings or components relying on it; one is
    // added only where it has none.
    NetworkView* made = root->GetComponent<NetworkView>();
    if (made == nullptr) made = &root->AddComponent<NetworkView>();
    made->viewId_ = viewId;
    made->owner_ = owner;
    made->mine_ = room_ && owner == room_->localActor;
    made->path_ = path;
    made->group_ = group;
    // Ties the view to the present stay; SerializeViews, RemoteCall and ViewGone leave it alone
    // once epoch_ moves on.
    made->epoch_ = epoch_;
    view = made;
    views_[viewId] = made;
  }
  const engine::World::Scope scope(world_);
  // Held as Refs because an observer may destroy a component or the whole object; a dead component
  // is then skipped and a dead view ends the loop.
  std::vector<engine::Ref<engine::Component>> components;
  for (const auto& component : root->Components()) components.emplace_back(component.get());
  for (const auto& component : components) {
    if (!view) break;
    if (auto* observer = dynamic_cast<InstantiateObserver*>(component.Get())) observer->OnNetworkInstantiate(*view);
  }
  return root;
}

void RoomClient::ReceiveInstantiate(const std::string& path, const glm::vec3& position, const glm::quat& rotation,
                                    int viewId, int owner, int group) {
  // A second creation under a live id is ignored and the first object stays. An id whose object is
  // gone counts as free, because FindView gives null for it.
  if (FindView(viewId) != nullptr) return;
  if (!world_.GetResources().Has(path)) {
    engine::LogTo(world_, engine::LogLevel::Error,
                  "Room: cannot instantiate '" + path + "' for view " + std::to_string(viewId) + ": no such resource");
    return;
  }
  Spawn(path, position, rotation, viewId, owner, group);
}

bool RoomClient::Destroy(engine::Object& object) {
  if (!RequireRoom("Destroy")) return false;
  NetworkView* view = object.GetComponent<NetworkView>();
  // The map must lead back to this very view. One kept from an earlier room was dropped from
  // views_ on joining, so it is refused here.
  if (view == nullptr || FindView(view->viewId_) != view) {
    engine::LogTo(world_, engine::LogLevel::Warning, "Room: '" + object.Name() + "' is not a networked object");
    return false;
  }
  if (!view->mine_) {
    engine::LogTo(world_, engine::LogLevel::Warning,
                  "Room: only the owner may destroy view " + std::to_string(view->viewId_));
    return false;
  }
  // Marked and taken out of the map before the object dies, so ViewGone has nothing left to report
  // and the destroy is sent once.
  view->destroyedByRoom_ = true;
  views_.erase(view->viewId_);
  service_->Up(link_, true, [service = service_, viewId = view->viewId_](LocalRoomService::Link& link) {
    service->HandleDestroy(link, viewId);
  });
  world_.Destroy(object);
  return true;
}

void RoomClient::ReceiveDestroy(int viewId, int sender) {
  NetworkView* view = FindView(viewId);
  if (view == nullptr || !room_) return;
  // The service should have refused it; a service that did not is no reason to lose a car.
  if (sender != view->owner_ && sender != room_->master) {
    engine::LogTo(world_, engine::LogLevel::Warning,
                  "Room: Ignored destroy of view " + std::to_string(viewId) + " from actor " + std::to_string(sender) +
                      ": only its owner or the master may destroy it");
    return;
  }
  // Also stops ViewGone from sending a destroy back. For a view owned by actor 3 in a room with
  // master 1, a request from 3 or 1 gets this far and one from 2 does not.
  view->destroyedByRoom_ = true;
  views_.erase(viewId);
  world_.Destroy(view->GetObject());
}

void RoomClient::DestroyNetworkedObjects(const std::function<bool(const NetworkView&)>& which) {
  for (auto it = views_.begin(); it != views_.end();) {
    NetworkView* view = it->second.Get();
    if (view == nullptr) {
      // Entries whose object has already died are swept out along the way. Both erasing branches
      // continue from the iterator that erase returns.
      it = views_.erase(it);
    } else if (which(*view)) {
      view->destroyedByRoom_ = true;
      world_.Destroy(view->GetObject());
      it = views_.erase(it);
    } else {
      ++it;
    }
  }
}

void RoomClient::LeaveRoomObjects() {
  // What the room made goes with the room when it cleans up after its leavers, here as everywhere.
  if (room_ && room_->cleanupCacheOnLeave) DestroyNetworkedObjects([](const NetworkView&) { return true; });
}

void RoomClient::ViewGone(NetworkView& view) {
  // Another view may hold this id by now; the entry is erased only if it is still this one.
  if (const auto found = views_.find(view.viewId_); found != views_.end() && found->second == &view) {
    views_.erase(found);
  }
  // An owner's object that goes another way (its scene unloads) still leaves every client.
  if (!view.mine_ || view.destroyedByRoom_ || !InRoom() || view.epoch_ != epoch_ || service_ == nullptr) return;
  // Set so that a second call for the same view sends no second destroy.
  view.destroyedByRoom_ = true;
  service_->Up(link_, true, [service = service_, viewId = view.viewId_](LocalRoomService::Link& link) {
    service->HandleDestroy(link, viewId);
  });
}

NetworkView* RoomClient::FindView(int viewId) const {
  const auto found = views_.find(viewId);
  // Null for an unknown id and also for one whose object has died but is still in the map.
  return found == views_.end() ? nullptr : found->second.Get();
}

std::vector<NetworkView*> RoomClient::Views() const {
  std::vector<NetworkView*> views;
  // Builds a separate list, so an observer that adds or removes views during SerializeViews does
  // not upset that loop's iteration.
  for (const auto& [id, view] : views_) {
    if (view) views.push_back(view.Get());
  }
  return views;
}

// 0 becomes 1 and 250 becomes 100; the lower bound keeps the division in SerializeViews away from
// zero.
void RoomClient::SetSerializationRate(int perSecond) { serializationRate_ = std::clamp(perSecond, 1, 100); }
void RoomClient::SetSendRate(int perSecond) { sendRate_ = std::clamp(perSecond, 1, 100); }

bool RoomClient::RemoteCall(NetworkView& view, const std::string& method, RpcTarget target, const RoomArray& args) {
  if (!RequireRoom("RPC")) return false;
  // A view that outlived its room fails here by id or by epoch, so its calls cannot reach a
  // different object that has the same id now.
  if (FindView(view.viewId_) != &view || view.epoch_ != epoch_) {
    engine::LogTo(world_, engine::LogLevel::Warning,
                  "Room: remote call '" + method + "' on view " + std::to_string(view.viewId_) + " of another room");
    return false;
  }
  // Read once, so the local run and the copies sent out carry the same time.
  const RemoteCallInfo info{room_->localActor, ServerTimestamp()};
  const int viewId = view.viewId_;
  // The local run happens at once, before the request is queued. When this client is the owner and
  // the sole target, nothing leaves the phone.
  if (target == RpcTarget::All || (target == RpcTarget::Owner && view.mine_)) RunRemoteCall(viewId, method, args, info);
  if (target == RpcTarget::Owner && view.mine_) return true;
  // Owner on a view of actor 2 sends (2, false); other targets send (0, true), and only All has
  // also run here.
  const int owner = target == RpcTarget::Owner ? view.owner_ : 0;
  service_->Up(link_, true, [service = service_, viewId, owner, method, args, sent = info.sentServerTimestamp](
                                LocalRoomService::Link& link) {
    service->HandleRemoteCall(link, viewId, owner, owner == 0, method, args, sent);
  });
  return true;
}

void RoomClient::RunRemoteCall(int viewId, const std::string& method, const RoomArray& args,
                               const RemoteCallInfo& info) {
  NetworkView* view = FindView(viewId);
  if (view == nullptr) {
    engine::LogTo(world_, engine::LogLevel::Warning,
                  "Room: remote call '" + method + "' for missing view " + std::to_string(viewId));
    return;
  }
  const engine::World::Scope scope(world_);
  // A view that exists but has no live answer to the method is an error in the setup of the
  // object; a missing view, which can happen when a call crosses a destroy, only warns.
  if (!view->Run(method, args, info)) {
    engine::LogTo(world_, engine::LogLevel::Error,
                  "Room: no method '" + method + "' on view " + std::to_string(viewId));
  }
}

void RoomClient::SerializeViews() {
  if (!InRoom() || service_ == nullptr) return;
  const double now = service_->Milliseconds();
  if (now < nextSerializeAt_) return;
  // A stream cannot leave more often than packets do.
  const double interval = 1000.0 / std::min(serializationRate_, sendRate_);
  // Keeps a steady beat unless a beat was missed. With rates 10 and 20 the interval is 100 ms: due
  // at 1000 and run at 1016, the next is 1100; run at 1250, 1100 has passed, so the next is 1350
  // and no burst follows.
  nextSerializeAt_ = nextSerializeAt_ + interval > now ? nextSerializeAt_ + interval : now + interval;
  const engine::World::Scope scope(world_);
  for (NetworkView* view : Views()) {
    // Only the owner writes a view's stream. Disabled views, and those kept from an earlier room,
    // stay silent.
    if (!view->mine_ || view->epoch_ != epoch_ || !view->IsActiveAndEnabled()) continue;
    const auto observers = view->Observers();
    if (observers.empty()) continue;
    // One stream for all of the view's observers, written one after another. ReceiveStream goes
    // through them in the same way, so the object's components must be in the same order on both
    // sides.
    RoomStream stream;
    for (StreamObserver* observer : observers) observer->OnSerializeView(stream);
    // Sent unreliably: the state is written anew at the next beat, so a lost one is not worth
    // resending.
    service_->Up(link_, false, [service = service_, viewId = view->viewId_, items = stream.Items(),
                                sent = ServerTimestamp()](LocalRoomService::Link& link) {
      service->HandleStream(link, viewId, items, sent);
    });
  }
}

void RoomClient::ReceiveStream(int viewId, const RoomArray& items, int sender, std::int32_t sent) {
  NetworkView* view = FindView(viewId);
  // State for a missing or inactive view is dropped without a log line, as streams are frequent
  // and a late one after a destroy is normal.
  if (view == nullptr || !view->IsActiveAndEnabled()) return;
  const engine::World::Scope scope(world_);
  RoomStream stream(items, sender, sent);
  for (StreamObserver* observer : view->Observers()) observer->OnSerializeView(stream);
}

// Scenes.

bool RoomClient::LoadLevel(const std::string& scene) {
  if (!world_.Scenes().Has(scene)) {
    engine::LogTo(world_, engine::LogLevel::Error, "Room: cannot load level '" + scene + "': no such scene");
    return false;
  }
  // Asking again for the level already loading does not restart it; asking for a different one
  // does start a new load.
  if (!(world_.Scenes().IsLoading() && loadingLevel_ == scene)) {
    world_.Scenes().LoadScene(scene);
    loadingLevel_ = scene;
    // Stops Drain until the load ends, so messages meant for the new scene are not spent on the
    // old one.
    held_ = true;
  }
  // Only the master, with scene sync on, takes the room along; for others this is a load on their
  // own phone.
  if (syncScene_ && IsMasterClient()) SetRoomProperties({{kSceneProperty, scene}});
  return true;
}

void RoomClient::FollowRoomScene() {
  if (!syncScene_ || !room_) return;
  const auto found = room_->properties.find(kSceneProperty);
  if (found == room_->properties.end() || !found->second.IsString()) return;
  const std::string& scene = found->second.String();
  const auto& scenes = world_.Scenes();
  // During a load the target counts, not the scene still active; otherwise a repeated property
  // would start the same load again.
  if (scenes.IsLoading() ? loadingLevel_ == scene : scenes.ActiveSceneName() == scene) return;
  if (!scenes.Has(scene)) {
    engine::LogTo(world_, engine::LogLevel::Error, "Room: cannot follow the room to '" + scene + "': no such scene");
    return;
  }
  // Loads directly rather than through LoadLevel, so following never writes the scene back to the
  // room.
  world_.Scenes().LoadScene(scene);
  loadingLevel_ = scene;
  held_ = true;
}

// The notice phase.

void RoomClient::OnServiceNotices() {
  if (service_ == nullptr) return;
  // Runs once per frame of the world, so the service can notice a phone that has stopped stepping.
  service_->Seen(link_);
  if (state_ != ClientState::Disconnected && state_ != ClientState::Disconnecting &&
      world_.Device().reachability == engine::DeviceProfile::NetworkReachability::NotReachable) {
    LoseConnection(DisconnectCause::Unreachable);
  }
  // Released before Drain, so messages held back by the load are delivered in the same frame.
  // Streams go out last and so reflect what has just come in.
  if (held_ && !world_.Scenes().IsLoading()) held_ = false;
  Drain();
  SerializeViews();
}

void RoomClient::Drain() {
  // All conditions are checked again for each message: a delivery may start a scene load, and the
  // rest then wait. Only the front is looked at, so order holds: with due times 120 and 90 at time
  // 100, neither is delivered until 120.
  while (!held_ && !inbox_.empty() && service_ != nullptr && inbox_.front().due <= service_->Milliseconds()) {
    // Taken out of the queue before it runs, since what it sets off may change inbox_.
    Inbound inbound = std::move(inbox_.front());
    inbox_.pop_front();
    Deliver(std::move(inbound));
  }
}

void RoomClient::Deliver(Inbound inbound) {
  if (inbound.session != session_) return;
  // If LeaveRoom has raised the epoch from 4 to 5, a room message stamped 4 ends here.
  if (inbound.roomScoped && inbound.epoch != epoch_) return;
  // Without a room, room traffic makes sense only while an answer to a join or a leave is awaited.
  if (inbound.roomScoped && !room_ && state_ != ClientState::Joining && state_ != ClientState::Leaving) return;
  inbound.deliver(*this);
}

template <class Notice>
void RoomClient::Notify(Notice&& notice) {
  const engine::World::Scope scope(world_);
  std::vector<engine::Ref<RoomCallbacks>> listeners;
  // The list is fixed before the first call, so a listener created during a notice does not hear
  // it. One destroyed or disabled by an earlier listener is skipped, as the check comes right
  // before its turn.
  for (RoomCallbacks* callbacks : world_.FindObjectsOfType<RoomCallbacks>()) listeners.emplace_back(callbacks);
  for (const auto& listener : listeners) {
    if (listener && listener->IsActiveAndEnabled()) notice(*listener);
  }
}

}  // namespace services
