/*
 * Runs rooms and lobbies in memory: client requests wait in a queue per link, Tick runs those that
 * are due, and the handlers change the rooms and push notices into the clients' inboxes. Up and
 * Down are the two directions, and both apply the link's simulated delay and loss while keeping
 * its packets in order. The handlers share links_ and spaces_; a link refers to its room by space
 * key and name, which RoomOf looks up afresh. Down stamps a notice with the link's session and
 * epoch of that moment, so a handler that changes these must do so before it answers.
 */
#include "services/realtime/local_room_service.h"

#include <algorithm>
#include <cmath>

#include "services/realtime/room_client.h"

namespace services {

namespace {

// App "a", version "1" and region "eu" give "a/1/eu". HandleConnect and Rooms must build the key
// the same way, or the console would look in a different space from the one clients play in.
std::string SpaceKey(const std::string& appId, const std::string& appVersion, const std::string& region) {
  return appId + "/" + appVersion + "/" + region;
}

// Travels as a plain int. HandleRoomRequest tests only for kCreate and kJoin; kJoinOrCreate is
// what passes both tests, joining a room that exists and making one that does not.
enum RequestMode { kCreate = 0, kJoin = 1, kJoinOrCreate = 2 };

}  // namespace

LocalRoomService::LocalRoomService() : LocalRoomService(Options{}) {}

// The seed fixes the sequence of delay and loss draws, so the same calls in the same order meet
// the same network. startOffset_ is a copy of its own: SetStartOffset changes it and leaves
// options_ as it was.
LocalRoomService::LocalRoomService(Options options)
    : config_(RealtimeConfig::Load()),
      options_(options),
      random_(options.seed),
      startOffset_(options.startOffset) {}

// Clients may outlive the service, so those still attached lose their pointer to it here. Links
// whose client detached earlier hold null and are skipped.
LocalRoomService::~LocalRoomService() {
  for (auto& [id, link] : links_) {
    if (link.client != nullptr) link.client->service_ = nullptr;
  }
}

// Whole milliseconds, rounded down: offset 500 and 16667 microseconds give 516. The sum is made in
// 64 bits, so it cannot overflow before WrapTimestamp brings it back to 32.
std::int32_t LocalRoomService::ServerTimestamp() const {
  return WrapTimestamp(static_cast<std::int64_t>(startOffset_) + nowMicros_ / 1000);
}

// Reaches only clients attached afterwards, since Attach copies the defaults into the link; links
// that exist keep the conditions they have.
void LocalRoomService::SetDefaultConditions(const NetworkConditions& conditions) {
  options_.conditions = conditions;
}

void LocalRoomService::SetConditions(const RoomClient& client, const NetworkConditions& conditions) {
  if (const auto found = links_.find(client.link_); found != links_.end()) found->second.conditions = conditions;
}

NetworkConditions LocalRoomService::ConditionsOf(const RoomClient& client) const {
  const auto found = links_.find(client.link_);
  // A client without a link reads the defaults, which are what it would get on attaching.
  return found != links_.end() ? found->second.conditions : options_.conditions;
}

// Hidden and closed rooms are included, unlike in ListOf, which leaves the hidden ones out. The
// lookup uses find, so asking about an unknown space does not create it.
std::vector<LocalRoomService::RoomSummary> LocalRoomService::Rooms(const std::string& appId,
                                                                   const std::string& appVersion,
                                                                   const std::string& region) const {
  std::vector<RoomSummary> rooms;
  const auto space = spaces_.find(SpaceKey(appId, appVersion, region));
  if (space == spaces_.end()) return rooms;
  for (const auto& [name, room] : space->second) {
    rooms.push_back({name, room.lobby, static_cast<int>(room.members.size()), room.options.maxPlayers,
                     room.options.isOpen, room.options.isVisible});
  }
  return rooms;
}

// Ids count up from 1 and are not reused, so a packet that still carries an old id cannot reach a
// newer client. Setting lastStep to now gives a new client the full silence allowance even when
// the service has long been running.
int LocalRoomService::Attach(RoomClient& client) {
  const int id = nextLink_++;
  Link& link = links_[id];
  link.id = id;
  link.client = &client;
  link.conditions = options_.conditions;
  link.lastStep = now_;
  link.lastUp = link.lastDown = now_;
  return id;
}

// The link stays in the map: packets already queued still run and its player stays in the room,
// while Down discards what is sent to it. DropSilentClients ends this once more than kDropAfterMs
// has passed since the last step.
void LocalRoomService::Detach(int link) {
  // Like a phone that died: the service only notices when the client falls silent.
  if (const auto found = links_.find(link); found != links_.end()) found->second.client = nullptr;
}

// Restarts the silence allowance that DropSilentClients measures.
void LocalRoomService::Seen(int link) {
  if (const auto found = links_.find(link); found != links_.end()) found->second.lastStep = now_;
}

// Latency 50 with jitter 20 gives 50 up to 70 ms. Without jitter nothing is drawn, so the random
// sequence does not advance.
double LocalRoomService::Delay(const Link& link) {
  double delay = link.conditions.latencyMs;
  if (link.conditions.jitterMs > 0) {
    delay += std::uniform_real_distribution<double>(0, link.conditions.jitterMs)(random_);
  }
  return delay;
}

// The draw lies in 0 up to but not including 100, so 100 percent loses everything. At 0 or below
// it returns without using up a random number.
bool LocalRoomService::Lost(const Link& link) {
  if (link.conditions.lossPercent <= 0) return false;
  return std::uniform_real_distribution<double>(0, 100)(random_) < link.conditions.lossPercent;
}

// Queues a client's request until its due time. With lastUp at 130, a packet sent at 100 with a
// delay of 20 is due at 130, not 120. Tick relies on this: it looks only at the front of each
// queue and stops at the first packet that is not due yet.
void LocalRoomService::Up(int id, bool reliable, std::function<void(Link&)> run) {
  const auto found = links_.find(id);
  if (found == links_.end()) return;
  Link& link = found->second;
  if (!reliable && Lost(link)) return;
  // In send order: a packet never overtakes an earlier one of the same client.
  link.lastUp = std::max(link.lastUp, now_ + Delay(link));
  // order_ is shared by all links, so Tick can settle equal due times between different clients.
  // The packet keeps the id and looks the link up again when it runs, instead of holding a
  // reference across ticks.
  link.up.push_back({link.lastUp, order_++, [this, id, run = std::move(run)] {
                       if (const auto it = links_.find(id); it != links_.end()) run(it->second);
                     }});
}

// Puts a notice in the client's inbox with its due time; nothing is delivered here. A lost notice
// returns before lastDown moves, so it does not hold back later ones. Session, epoch and
// roomScoped go along with the notice, fixed at the time of sending.
void LocalRoomService::Down(Link& link, bool reliable, bool roomScoped, std::function<void(RoomClient&)> deliver) {
  if (link.client == nullptr) return;
  if (!reliable && Lost(link)) return;
  link.lastDown = std::max(link.lastDown, now_ + Delay(link));
  link.client->inbox_.push_back({link.lastDown, link.session, link.epoch, roomScoped, std::move(deliver)});
}

// The order matters: the clock moves first, then dropped clients leave their rooms before any
// request runs, and the room lists are compared last so that they show the outcome of this tick's
// requests and expiries.
void LocalRoomService::Tick(double seconds) {
  // At 60 frames a second each step is rounded to 16667 microseconds. now_ is worked out from the
  // whole sum each time, not added to.
  nowMicros_ += std::llround(seconds * 1e6);
  now_ = static_cast<double>(nowMicros_) / 1000.0;
  DropSilentClients();
  DropLostClients();
  // Due packets are moved out of all queues before any runs, because a handler may clear another
  // link's queue, as HandleCloseConnection does, and must not do so during this walk.
  std::vector<Packet> due;
  for (auto& [id, link] : links_) {
    while (!link.up.empty() && link.up.front().due <= now_) {
      due.push_back(std::move(link.up.front()));
      link.up.pop_front();
    }
  }
  // Merges the links' queues into one timeline: by due time, then by send order, so of two packets
  // due at 40 the one with order 7 runs before the one with order 9.
  std::stable_sort(due.begin(), due.end(), [](const Packet& a, const Packet& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (Packet& packet : due) packet.run();
  ExpireEmptyRooms();
  RefreshRoomLists();
}

void LocalRoomService::DropSilentClients() {
  for (auto& [id, link] : links_) {
    // Exactly kDropAfterMs of silence is still allowed. HandleDisconnect clears `connected`, so a
    // silent link is dropped once and not again on each tick.
    if (link.connected && now_ - link.lastStep > kDropAfterMs) {
      // Requests still waiting go first, or they would run in the name of a client that has
      // already been dropped.
      link.up.clear();
      HandleDisconnect(link, DisconnectCause::ClientTimeout);
    }
  }
}

// Differs from HandleDisconnect in sending the client no notice; the other members of its room
// still hear that it left. The flag is cleared so that one loss is handled once.
void LocalRoomService::DropLostClients() {
  for (auto& [id, link] : links_) {
    if (!link.lost) continue;
    link.lost = false;
    RemoveFromRoom(link);
    link.lobby.reset();
    link.connected = false;
  }
}

void LocalRoomService::HandleConnect(Link& link, int session, const std::string& appId,
                                     const std::string& appVersion, const std::string& region) {
  // Set before the app is checked, so that a refusal carries the session it answers. An unknown
  // app id returns before the link gets a space or counts as connected.
  link.session = session;
  if (config_.FindApp(appId) == nullptr) {
    Down(link, true, false, [](RoomClient& client) { client.ReceiveDisconnected(DisconnectCause::InvalidAppId); });
    return;
  }
  link.connected = true;
  link.space = SpaceKey(appId, appVersion, region);
  Down(link, true, false, [appId, region](RoomClient& client) { client.ReceiveConnected(appId, region); });
}

// Leaves the room first, so the remaining members are told, then clears the lobby state. The
// client's own notice is not room scoped, since it concerns the whole connection.
void LocalRoomService::HandleDisconnect(Link& link, DisconnectCause cause) {
  RemoveFromRoom(link);
  link.lobby.reset();
  link.listed.clear();
  link.connected = false;
  Down(link, true, false, [cause](RoomClient& client) { client.ReceiveDisconnected(cause); });
}

// The list sent here is also kept in `listed` as the baseline, so RefreshRoomLists later sends
// differences only, the first of them one interval from now at the soonest.
void LocalRoomService::HandleJoinLobby(Link& link, const std::string& lobby) {
  if (!link.connected) return;
  link.lobby = lobby;
  link.listed = ListOf(link.space, lobby);
  link.nextListAt = now_ + kRoomListIntervalMs;
  std::vector<RoomInfo> rooms;
  for (const auto& [name, info] : link.listed) rooms.push_back(info);
  Down(link, true, false, [lobby, rooms](RoomClient& client) { client.ReceiveJoinedLobby(lobby, rooms); });
}

void LocalRoomService::HandleLeaveLobby(Link& link) {
  if (!link.connected || !link.lobby) return;
  link.lobby.reset();
  link.listed.clear();
  Down(link, true, false, [](RoomClient& client) { client.ReceiveLeftLobby(); });
}

// Closed, full and empty rooms are listed as long as they are visible and in this lobby; closed
// ones carry isOpen false. Of the room's properties only those named for the lobby are copied, and
// a named one that has no value yet is left out.
std::map<std::string, RoomInfo> LocalRoomService::ListOf(const std::string& space, const std::string& lobby) const {
  std::map<std::string, RoomInfo> list;
  const auto found = spaces_.find(space);
  if (found == spaces_.end()) return list;
  for (const auto& [name, room] : found->second) {
    if (room.lobby != lobby || !room.options.isVisible) continue;
    RoomInfo info{name, true, room.options.isOpen, false, static_cast<int>(room.members.size()),
                  room.options.maxPlayers, {}};
    for (const std::string& key : room.options.customRoomPropertiesForLobby) {
      if (const auto value = room.properties.find(key); value != room.properties.end()) {
        info.customProperties.emplace(key, value->second);
      }
    }
    list.emplace(name, std::move(info));
  }
  return list;
}

// Sends each client in a lobby what changed since its last list. If it knew A and B, and now B has
// another player and C is new, it gets B and C in full and then A marked as removed.
void LocalRoomService::RefreshRoomLists() {
  for (auto& [id, link] : links_) {
    if (!link.connected || !link.lobby || now_ < link.nextListAt) continue;
    link.nextListAt = now_ + kRoomListIntervalMs;
    auto current = ListOf(link.space, *link.lobby);
    std::vector<RoomInfo> changes;
    for (const auto& [name, info] : current) {
      const auto before = link.listed.find(name);
      if (before == link.listed.end() || !(before->second == info)) changes.push_back(info);
    }
    for (const auto& [name, info] : link.listed) {
      // A room that was hidden counts as gone just like one that expired, because ListOf returns
      // neither. The client gets the entry as it last knew it, with the removed flag set.
      if (current.contains(name)) continue;
      RoomInfo removed = info;
      removed.removedFromList = true;
      changes.push_back(std::move(removed));
    }
    link.listed = std::move(current);
    if (changes.empty()) continue;
    Down(link, true, false, [lobby = *link.lobby, changes](RoomClient& client) { client.ReceiveRoomList(lobby, changes); });
  }
}

// Null when the link is in no room or the room has since expired, which handlers treat as a
// request to ignore. The pointer leads into spaces_ and holds only until that room is erased.
LocalRoomService::Room* LocalRoomService::RoomOf(const Link& link) {
  if (link.room.empty()) return nullptr;
  const auto space = spaces_.find(link.space);
  if (space == spaces_.end()) return nullptr;
  const auto room = space->second.find(link.room);
  return room == space->second.end() ? nullptr : &room->second;
}

// Decides between joining, creating and refusing. For an existing room the checks run in the order
// name taken, closed, full; a missing room is refused only to a plain join.
void LocalRoomService::HandleRoomRequest(Link& link, int epoch, int mode, const std::string& name,
                                         const RoomOptions& options, const std::string& lobby,
                                         const std::string& nickName) {
  if (!link.connected) return;
  // Set before any answer, so that a refusal and a joined notice both carry the epoch of this
  // request.
  link.epoch = epoch;
  auto& rooms = spaces_[link.space];
  const auto found = rooms.find(name);
  auto refuse = [&](int code, const std::string& message) {
    const bool create = mode == kCreate;
    Down(link, true, true, [create, code, message](RoomClient& client) { client.ReceiveJoinFailed(create, code, message); });
  };
  if (found != rooms.end()) {
    Room& room = found->second;
    if (mode == kCreate) return refuse(RoomError::kRoomNameTaken, "A room named '" + name + "' already exists");
    if (!room.options.isOpen) return refuse(RoomError::kRoomClosed, "Room '" + name + "' is closed");
    // A maxPlayers of 0 means no limit. With a limit of 4, the fourth player gets in and the fifth
    // is refused.
    if (room.options.maxPlayers > 0 && static_cast<int>(room.members.size()) >= room.options.maxPlayers) {
      return refuse(RoomError::kRoomFull, "Room '" + name + "' is full");
    }
    return Join(link, room, nickName, false);
  }
  if (mode == kJoin) return refuse(RoomError::kRoomDoesNotExist, "No room named '" + name + "' exists");
  Room& room = rooms[name];
  room.name = name;
  room.lobby = lobby;
  room.options = options;
  room.properties = options.customRoomProperties;
  Join(link, room, nickName, true);
}

// Enters the link into the room and brings its client up to date: the members hear of the
// newcomer, then the newcomer gets a snapshot of the room followed by its cache. The lobby is left
// silently, which also stops the room lists.
void LocalRoomService::Join(Link& link, Room& room, const std::string& nickName, bool created) {
  link.lobby.reset();
  link.listed.clear();
  // Numbers only rise within a room, so a player who comes back gets a new one and cannot be
  // mistaken for the actor who left.
  const int actor = room.nextActor++;
  link.room = room.name;
  link.actor = actor;
  // Stops the expiry clock of a room that was waiting empty.
  room.emptySince = -1;
  // Master 0 stands for none: the first to enter a new room, or one that has emptied, takes the
  // role.
  if (room.master == 0) room.master = actor;
  const RoomPlayer entered{actor, nickName, {}, room.master == actor, false};
  // Sent before the newcomer is added to the members, so it does not hear of its own entry.
  // Excluding actor 0 excludes nobody, as numbers start at 1.
  SendToMembers(room, 0, true, [entered](RoomClient& client) { client.ReceivePlayerEntered(entered); });
  room.members[actor] = Member{link.id, nickName, {}};

  RoomClient::Room joined;
  joined.name = room.name;
  joined.maxPlayers = room.options.maxPlayers;
  joined.isOpen = room.options.isOpen;
  joined.isVisible = room.options.isVisible;
  joined.cleanupCacheOnLeave = room.options.cleanupCacheOnLeave;
  joined.properties = room.properties;
  joined.master = room.master;
  joined.localActor = actor;
  for (const auto& [number, member] : room.members) {
    joined.players[number] = RoomPlayer{number, member.nickName, member.properties, number == room.master, number == actor};
  }
  Down(link, true, true, [joined, created](RoomClient& client) { client.ReceiveJoined(joined, created); });
  // The cache follows the joined notice, in the order it was made.
  for (const CacheEntry& entry : room.cache) {
    if (entry.isView) {
      const ViewRecord view = entry.view;
      const int owner = entry.sender;
      Down(link, true, true, [view, owner](RoomClient& client) {
        client.ReceiveInstantiate(view.path, view.position, view.rotation, view.viewId, owner, view.group);
      });
    } else {
      const int code = entry.code;
      const RoomValue content = entry.content;
      const int sender = entry.sender;
      Down(link, true, true, [code, content, sender](RoomClient& client) { client.ReceiveEvent(code, content, sender); });
    }
  }
}

// Takes the link out of its room, if it has one, and tells those who remain. Room and actor are
// read before the link's fields are cleared, since RoomOf finds the room through them.
void LocalRoomService::RemoveFromRoom(Link& link) {
  Room* room = RoomOf(link);
  const int actor = link.actor;
  link.room.clear();
  link.actor = 0;
  if (room == nullptr) return;
  room->members.erase(actor);
  // With the option off, the leaver's events and objects stay in the cache and are still replayed
  // to later joiners.
  if (room->options.cleanupCacheOnLeave) {
    std::erase_if(room->cache, [actor](const CacheEntry& entry) { return entry.sender == actor; });
  }
  // The new master first: whoever handles the leave must already know who decides for the room.
  if (room->master == actor) {
    // The map is sorted by actor number, so the longest-present member takes over: if 2 leaves a
    // room of 2, 5 and 7, the master becomes 5.
    room->master = room->members.empty() ? 0 : room->members.begin()->first;
    if (room->master != 0) {
      const int master = room->master;
      SendToMembers(*room, 0, true, [master](RoomClient& client) { client.ReceiveMasterSwitched(master); });
    }
  }
  SendToMembers(*room, 0, true, [actor](RoomClient& client) { client.ReceivePlayerLeft(actor); });
  if (room->members.empty()) room->emptySince = now_;
  // A room with no waiting time disappears right here, so `room` must not be used after this call.
  ExpireEmptyRooms();
}

// A room emptied at 5000 with a waiting time of 3000 goes at 8000. The test on emptySince spares a
// room whose value is still -1, the mark for one that is not waiting empty.
void LocalRoomService::ExpireEmptyRooms() {
  for (auto& [key, rooms] : spaces_) {
    std::erase_if(rooms, [this](const auto& entry) {
      const Room& room = entry.second;
      return room.members.empty() && room.emptySince >= 0 && now_ - room.emptySince >= room.options.emptyRoomTtlMs;
    });
  }
}

void LocalRoomService::HandleLeave(Link& link, int epoch) {
  RemoveFromRoom(link);
  // Comes before the answer, because Down stamps the left notice with the epoch found in the link.
  link.epoch = epoch;
  if (!link.connected) return;
  Down(link, true, true, [](RoomClient& client) { client.ReceiveLeft(); });
}

// `except` is an actor number, with 0 for nobody. Delay and loss are drawn per member, so one
// notice may reach members at different times and, when unreliable, some of them not at all.
void LocalRoomService::SendToMembers(Room& room, int except, bool reliable,
                                     const std::function<void(RoomClient&)>& deliver) {
  for (const auto& [actor, member] : room.members) {
    if (actor == except) continue;
    if (const auto found = links_.find(member.link); found != links_.end()) Down(found->second, reliable, true, deliver);
  }
}

// Writes the table only if the whole of `expected` matches, and drops it without an answer
// otherwise. All comparisons come before the first write, so a mismatch cannot leave half the
// values changed.
void LocalRoomService::HandleRoomProperties(Link& link, const RoomTable& properties,
                                            const std::optional<RoomTable>& expected) {
  Room* room = RoomOf(link);
  if (room == nullptr) return;
  // Refused like a failed compare-and-set: nobody hears of it.
  if (options_.serverRules && link.actor != room->master && WritesMasterOnly(properties)) return;
  if (expected) {
    for (const auto& [key, value] : *expected) {
      const auto actual = room->properties.find(key);
      const bool absent = actual == room->properties.end() || actual->second.IsNull();
      // An expected null means the key must be missing or null, which lets a client claim a key
      // only if nobody has set it. Any other value must be present and equal.
      if (value.IsNull() ? !absent : (actual == room->properties.end() || !(actual->second == value))) return;
    }
  }
  for (const auto& [key, value] : properties) room->properties[key] = value;
  const int writer = link.actor;
  // The writer is told as well, so it can take this notice as the sign that its write went
  // through.
  SendToMembers(*room, 0, true, [properties, writer](RoomClient& client) {
    client.ReceiveRoomProperties(properties, writer);
  });
}

bool LocalRoomService::IsMasterOnly(std::string_view key) const {
  const auto& keys = options_.masterOnlyRoomProperties;
  return key == RoomClient::kSceneProperty || std::find(keys.begin(), keys.end(), key) != keys.end();
}

// One guarded key is enough to have the whole table refused, including the keys beside it that
// anyone may write.
bool LocalRoomService::WritesMasterOnly(const RoomTable& properties) const {
  return std::any_of(properties.begin(), properties.end(),
                     [this](const auto& entry) { return IsMasterOnly(entry.first); });
}

// A flag that was not given keeps its value, but the notice always carries both as they now stand.
void LocalRoomService::HandleRoomFlags(Link& link, std::optional<bool> open, std::optional<bool> visible) {
  Room* room = RoomOf(link);
  if (room == nullptr) return;
  if (open) room->options.isOpen = *open;
  if (visible) room->options.isVisible = *visible;
  SendToMembers(*room, 0, true, [isOpen = room->options.isOpen, isVisible = room->options.isVisible](RoomClient& client) {
    client.ReceiveRoomFlags(isOpen, isVisible);
  });
}

void LocalRoomService::HandlePlayerProperties(Link& link, int actor, const RoomTable& properties) {
  Room* room = RoomOf(link);
  if (room == nullptr) return;
  // Like the hosted service, any player may write any player's: the clients judge the writer.
  const int target = actor == 0 ? link.actor : actor;
  const auto member = room->members.find(target);
  if (member == room->members.end()) return;
  // Merges key by key: properties that are not in the table keep their values.
  for (const auto& [key, value] : properties) member->second.properties[key] = value;
  SendToMembers(*room, 0, true, [properties, target, writer = link.actor](RoomClient& client) {
    client.ReceivePlayerProperties(target, properties, writer);
  });
}

// Delivers an event to the chosen receivers and keeps or removes cached copies. Removal takes out
// only the sender's own events with this code, whatever their content, and sends nothing.
void LocalRoomService::HandleEvent(Link& link, int code, const RoomValue& content, const RaiseEventOptions& options,
                                   bool reliable) {
  Room* room = RoomOf(link);
  if (room == nullptr) return;
  const int sender = link.actor;
  if (options.caching == EventCaching::RemoveFromRoomCache) {
    std::erase_if(room->cache, [&](const CacheEntry& entry) {
      return !entry.isView && entry.sender == sender && entry.code == code;
    });
    return;
  }
  // Cached whatever the receiver group, so an event sent to the master alone is still replayed to
  // everyone who joins later.
  if (options.caching == EventCaching::AddToRoomCache) room->cache.push_back({sender, false, code, content, {}});
  const auto deliver = [code, content, sender](RoomClient& client) { client.ReceiveEvent(code, content, sender); };
  for (const auto& [actor, member] : room->members) {
    const bool receives = options.receivers == ReceiverGroup::All ||
                          (options.receivers == ReceiverGroup::Others && actor != sender) ||
                          (options.receivers == ReceiverGroup::MasterClient && actor == room->master);
    if (!receives) continue;
    if (const auto found = links_.find(member.link); found != links_.end()) Down(found->second, reliable, true, deliver);
  }
}

void LocalRoomService::HandleClearCache(Link& link) {
  // The events only: the objects of the room stay for those who join later.
  if (Room* room = RoomOf(link)) std::erase_if(room->cache, [](const CacheEntry& entry) { return !entry.isView; });
}

// Records the object for later joiners and announces it to the members except its owner. With the
// server rules on, view id 3002 is accepted from actor 3 only, since 3002 / 1000 is 3.
void LocalRoomService::HandleInstantiate(Link& link, const ViewRecord& view) {
  Room* room = RoomOf(link);
  if (room == nullptr) return;
  const int owner = link.actor;
  // A view id is its owner's actor number × 1000 + a count: an id of someone else's, or one in
  // use, would take over or shadow another player's object.
  if (options_.serverRules && (view.viewId / 1000 != owner || FindViewEntry(*room, view.viewId) != nullptr)) return;
  room->cache.push_back({owner, true, 0, {}, view});
  SendToMembers(*room, owner, true, [view, owner](RoomClient& client) {
    client.ReceiveInstantiate(view.path, view.position, view.rotation, view.viewId, owner, view.group);
  });
}

// The pointer leads into the cache vector, so it must not be kept once entries are added or
// erased.
const LocalRoomService::CacheEntry* LocalRoomService::FindViewEntry(const Room& room, int viewId) {
  const auto found = std::find_if(room.cache.begin(), room.cache.end(), [viewId](const CacheEntry& entry) {
    return entry.isView && entry.view.viewId == viewId;
  });
  return found == room.cache.end() ? nullptr : &*found;
}

// Removes the object from the cache, so later joiners do not get it, and tells everyone but the
// sender. Without the server rules the notice goes out even for an id the room has no record of.
void LocalRoomService::HandleDestroy(Link& link, int viewId) {
  Room* room = RoomOf(link);
  if (room == nullptr) return;
  const int sender = link.actor;
  if (options_.serverRules) {
    const CacheEntry* entry = FindViewEntry(*room, viewId);
    if (entry == nullptr || (sender != entry->sender && sender != room->master)) return;
  }
  std::erase_if(room->cache, [viewId](const CacheEntry& entry) { return entry.isView && entry.view.viewId == viewId; });
  SendToMembers(*room, sender, true, [viewId, sender](RoomClient& client) { client.ReceiveDestroy(viewId, sender); });
}

// Not cached, so players who join later miss the call. `sent` is passed on as the caller gave it,
// not replaced by the time of arrival.
void LocalRoomService::HandleRemoteCall(Link& link, int viewId, int targetActor, bool others,
                                        const std::string& method, const RoomArray& args, std::int32_t sent) {
  Room* room = RoomOf(link);
  if (room == nullptr) return;
  const RemoteCallInfo info{link.actor, sent};
  const auto deliver = [viewId, method, args, info](RoomClient& client) {
    client.RunRemoteCall(viewId, method, args, info);
  };
  for (const auto& [actor, member] : room->members) {
    // With `others` set, everyone but the caller receives the call and targetActor is ignored;
    // otherwise only targetActor does, which may be the caller itself.
    if (others ? actor == link.actor : actor != targetActor) continue;
    if (const auto found = links_.find(member.link); found != links_.end()) Down(found->second, true, true, deliver);
  }
}

// Sent unreliably and not repeated: a member may miss an update, but those that arrive keep their
// order.
void LocalRoomService::HandleStream(Link& link, int viewId, const RoomArray& items, std::int32_t sent) {
  Room* room = RoomOf(link);
  if (room == nullptr) return;
  SendToMembers(*room, link.actor, false, [viewId, items, sender = link.actor, sent](RoomClient& client) {
    client.ReceiveStream(viewId, items, sender, sent);
  });
}

// Only the master's request counts; from anyone else, or for an actor not in the room, it is
// ignored.
void LocalRoomService::HandleCloseConnection(Link& link, int actor) {
  Room* room = RoomOf(link);
  if (room == nullptr || room->master != link.actor) return;
  const auto member = room->members.find(actor);
  if (member == room->members.end()) return;
  if (const auto found = links_.find(member->second.link); found != links_.end()) {
    // Drops the removed player's requests that are not due yet, so they do not run after the
    // disconnect.
    found->second.up.clear();
    HandleDisconnect(found->second, DisconnectCause::ClosedByMaster);
  }
}

}  // namespace services
