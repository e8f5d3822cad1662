// The lobby window's quick-duel search: a hidden two-seat room per car tier and shard in "DUEL".

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/ascii_case.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/online/lobby/mp_window_lobby.h"
#include "game/vehicle/vehicle_customization.h"
#include "services/realtime/room_client.h"

namespace game {

namespace {

using services::ClientState;

// Lets a clock reading that falls a rounding error short of the due time count as due, so the wait
// does not run one more frame.
constexpr double kTimeTolerance = 1e-9;

using engine::StartsWithIgnoringCase;

// Either state ends the connection waits. Being ready does not yet mean being in "DUEL", so the
// search checks the lobby separately.
bool ReadyForMatchmaking(const services::RoomClient& client) {
  return client.State() == ClientState::JoinedLobby || client.State() == ClientState::ConnectedToMasterServer;
}

}  // namespace

// Two players meet only if both build the same name: tier 2 on shard 1 gives "duel_bucket_2_1".
// The shard is read at call time, so a name taken before a retry is out of date after it.
std::string MPWindowLobby::GetDuelBucketName(int tier) const {
  return fmt::format("duel_bucket_{0}_{1}", tier, _qmShardIndex);
}

// The lock is a prefix, compared without case: "eu" accepts "EU" as well as "eu/1". While a lock
// is set, a region not yet known counts as a mismatch.
bool MPWindowLobby::RegionMatchesLock() const {
  if (_duelRegion.empty()) return true;
  const std::string& region = Client().CurrentRegion();
  return !region.empty() && StartsWithIgnoringCase(region, _duelRegion);
}

// Sends the first request itself, so one that cannot go out fails at once, then leaves the
// remaining steps to QM_SearchLoop.
void MPWindowLobby::StartQuickDuelSearch(int carTier, const std::string& carId) {
  if (!_enableQuickDuel) {
    engine::LogInfo("[QM] StartQuickDuelSearch ignored: quick duel is switched off");
    return;
  }
  if (_qmSearching) {
    engine::LogInfo("[QM] StartQuickDuelSearch ignored: a search is already on");
    return;
  }
  _qmCarTier = carTier;
  _qmCarId = carId;
  // Set before any request: it turns away a second start, and the waits of both routines end as
  // soon as it is cleared.
  _qmSearching = true;
  if (_searchPanel) _searchPanel->SetActive(true);

  services::RoomClient& client = Client();
  if (client.State() == ClientState::Disconnected) {
    if (!client.ConnectUsingSettings()) {
      FailQuickDuelSearch("cannot connect");
      return;
    }
  } else if (!JoinDuelLobbyForSearch()) {
    FailQuickDuelSearch("cannot join the DUEL lobby");
    return;
  }
  if (!RegionMatchesLock()) {
    engine::LogInfo("[QM] StartQuickDuelSearch: reconnect to region '" + _duelRegion + "' from '" +
                    client.CurrentRegion() + "'");
    // This only asks for the disconnect. The loop started below waits until it is done and then
    // connects again.
    client.Disconnect();
  }
  _qmRoutine = StartRoutine(QM_SearchLoop());
}

// False means only that a request could not be sent. True covers a request sent, "DUEL" already
// joined, or a client busy with another step, so the search loop still waits for the joined state
// afterwards.
bool MPWindowLobby::JoinDuelLobbyForSearch() {
  services::RoomClient& client = Client();
  switch (client.State()) {
    case ClientState::JoinedLobby:
      return client.CurrentLobby() == DUEL_LOBBY || client.JoinLobby(DUEL_LOBBY);
    case ClientState::ConnectedToMasterServer:
    case ClientState::Joined:  // refused in a room: the search cannot go on from there
      return client.JoinLobby(DUEL_LOBBY);
    default:
      // On its way somewhere: the search waits for it.
      return true;
  }
}

// The wait also ends when the search does, so test _qmSearching after every await before touching
// the client again.
engine::WaitAwaiter MPWindowLobby::UntilSearchEndsOr(std::function<bool()> done) {
  return engine::WaitUntil([this, done = std::move(done)] { return !_qmSearching || done(); });
}

// Brings the client to the server, the locked region and the "DUEL" lobby in that order, skipping
// what already holds, then asks for the room. It ends once that request is out; the answer comes
// through the room notices.
engine::Routine MPWindowLobby::QM_SearchLoop() {
  // A disconnect asked for a moment ago (the region lock's) has to finish before a new connect.
  if (Client().State() == ClientState::Disconnecting) {
    co_await UntilSearchEndsOr([this] { return Client().State() == ClientState::Disconnected; });
    if (!_qmSearching) co_return;
  }
  // Skipped when the connect sent by StartQuickDuelSearch is still under way.
  if (Client().State() == ClientState::Disconnected && !Client().ConnectUsingSettings()) {
    FailQuickDuelSearch("cannot connect");
    co_return;
  }
  co_await UntilSearchEndsOr([this] { return ReadyForMatchmaking(Client()); });
  if (!_qmSearching) co_return;
  engine::LogInfo(fmt::format("[QM] Connected for matchmaking. State={0} Region='{1}'", services::ToString(Client().State()),
                              Client().CurrentRegion()));

  if (_duelRegion.empty()) {
    engine::LogInfo("[QM] Region no-lock. Current='" + Client().CurrentRegion() + "'");
  } else if (!RegionMatchesLock()) {
    engine::LogInfo("[QM] Forcing region '" + _duelRegion + "'. Current='" + Client().CurrentRegion() +
                    "'. Reconnecting...");
    if (Client().IsConnected()) {
      Client().Disconnect();
      co_await UntilSearchEndsOr([this] { return Client().State() == ClientState::Disconnected; });
      if (!_qmSearching) co_return;
    }
    if (!Client().ConnectToRegion(_duelRegion)) {
      FailQuickDuelSearch("cannot connect to region '" + _duelRegion + "'");
      co_return;
    }
    co_await UntilSearchEndsOr([this] { return ReadyForMatchmaking(Client()); });
    if (!_qmSearching) co_return;
    engine::LogInfo("[QM] Reconnected to '" + Client().CurrentRegion() + "' for matchmaking");
  }

  // The client may be on the master server without a lobby, or still in the lobby of another mode.
  if (!Client().InLobby() || Client().CurrentLobby() != DUEL_LOBBY) {
    engine::LogInfo("[QM] Join DUEL lobby");
    if (!JoinDuelLobbyForSearch()) {
      FailQuickDuelSearch("cannot join the DUEL lobby");
      co_return;
    }
    co_await UntilSearchEndsOr([this] { return Client().State() == ClientState::JoinedLobby; });
    if (!_qmSearching) co_return;
  }

  engine::LogInfo("[QM] In DUEL lobby");
  // With 4 shards the index stays in 0..3; a count of 0 or less is treated as one shard, which
  // leaves index 0.
  _qmShardIndex = std::clamp(_qmShardIndex, 0, std::max(1, _qmShardCount) - 1);
  engine::LogInfo(fmt::format("[QM] JoinOrCreate bucket '{0}' tier={1} in DUEL lobby", GetDuelBucketName(_qmCarTier),
                              _qmCarTier));
  if (!JoinOrCreateBucket()) FailQuickDuelSearch("the room request could not be sent");
}

// Of two players asking for the same name, the first creates the room and the second takes the
// other seat. The room is invisible, so it is reached by its exact name.
bool MPWindowLobby::JoinOrCreateBucket() {
  services::RoomOptions options;
  options.maxPlayers = 2;
  options.isVisible = false;
  options.isOpen = true;
  options.cleanupCacheOnLeave = true;
  options.emptyRoomTtlMs = 0;
  options.customRoomProperties = {{"gm", "duel"},
                                  {"st", "wait"},
                                  {"track", _duelDefaultTrack},
                                  {"tier", _qmCarTier},
                                  {"car", VehicleCustomization::CurrentCarName.Get()},
                                  {"sealed", false}};
  return Client().JoinOrCreateRoom(GetDuelBucketName(_qmCarTier), options, std::string(DUEL_LOBBY));
}

engine::Routine MPWindowLobby::QM_RetryNextShard(int code) {
  // Wraps around: with 4 shards, 3 is followed by 0. The lower bound of 1 keeps the modulo from
  // dividing by zero.
  _qmShardIndex = (_qmShardIndex + 1) % std::max(1, _qmShardCount);
  engine::LogInfo(fmt::format("[QM] STRICT: bucket full/closed → switch to shard #{0}, retry '{1}' (code={2})",
                              _qmShardIndex, GetDuelBucketName(_qmCarTier), code));
  // A second of real time between tries, so a crowd of full shards is not hammered every frame.
  const double due = GetWorld().GetClock().RealTime() + kShardRetryRealSeconds;
  co_await UntilSearchEndsOr([this, due] { return GetWorld().GetClock().RealTime() + kTimeTolerance >= due; });
  if (!_qmSearching) co_return;
  // Goes straight to the room request, since QM_SearchLoop has already settled the region and the
  // lobby.
  if (!JoinOrCreateBucket()) FailQuickDuelSearch("the room request could not be sent");
}

// Does not ask whether a search is on: a call without one still leaves the current room.
void MPWindowLobby::CancelQuickDuelSearch() {
  if (!_enableQuickDuel) return;
  _qmSearching = false;
  // Stopped before leaving, so a pending retry cannot ask for another room afterwards.
  StopQuickDuelRoutines();
  services::RoomClient& client = Client();
  // A join still on its way counts: the player must not land in the room after cancelling.
  if (client.InRoom() || client.State() == ClientState::Joining) client.LeaveRoom();
  // The next search begins at shard 0 again, where other new searches begin too.
  _qmShardIndex = 0;
  if (_searchPanel) _searchPanel->SetActive(false);
}

// Unlike a cancel, this leaves no room and shows the connection error. The routines call it as
// their last step, because it stops them as well.
void MPWindowLobby::FailQuickDuelSearch(const std::string& why) {
  engine::LogWarning("[QM] Quick duel search failed: " + why);
  _qmSearching = false;
  StopQuickDuelRoutines();
  _qmShardIndex = 0;
  if (_searchPanel) _searchPanel->SetActive(false);
  ShowConnectionError();
}

void MPWindowLobby::StopQuickDuelRoutines() {
  StopRoutine(_qmRoutine);
  StopRoutine(_qmRetry);
}

}  // namespace game
