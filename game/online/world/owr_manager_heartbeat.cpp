// The heartbeat every client sends to the master, and the master's watchdog over it.
#include <fmt/format.h>

#include "engine/core/log.h"
#include "game/online/world/owr_manager.h"
#include "services/realtime/room_client.h"

namespace game {

namespace {
constexpr double kWatchdogSeconds = 1.0;
}  // namespace

void OWRManager::StartLoops() {
  RestartHeartbeat();
  if (Client().IsMasterClient()) {
    SeedHeartbeatMap();
    RestartWatchdog();
  }
}

void OWRManager::RestartHeartbeat() {
  StopRoutine(_hbLoop);
  _hbLoop = StartRoutine(SendHeartbeatLoop());
}

void OWRManager::RestartWatchdog() {
  StopWatchdog();
  _watchdogLoop = StartRoutine(WatchdogLoop());
}

void OWRManager::StopWatchdog() {
  StopRoutine(_watchdogLoop);
  _watchdogLoop = {};
}

void OWRManager::StopLoops() {
  StopRoutine(_hbLoop);
  _hbLoop = {};
  StopWatchdog();
}

engine::Routine OWRManager::SendHeartbeatLoop() {
  while (true) {
    services::RoomClient& client = Client();
    if (!client.InRoom()) {
      _hbLoop = {};
      co_return;
    }
    // Lost beats only age the entry, so they need not be reliable.
    client.RaiseEvent(EVT_HEARTBEAT, client.ServerTimestamp(),
                      {services::ReceiverGroup::MasterClient, services::EventCaching::DoNotCache}, false);
    co_await engine::WaitSeconds(_hbInterval);
  }
}

void OWRManager::OnEvent(int code, const services::RoomValue& content, int sender) {
  if (code != EVT_HEARTBEAT || !content.IsInt()) return;
  // The sender's clock, not the time it arrived.
  _lastBeat[sender] = content.Int();
}

void OWRManager::SeedHeartbeatMap() {
  const services::RoomClient& client = Client();
  _lastBeat.clear();
  const std::int32_t now = client.ServerTimestamp();
  for (const services::RoomPlayer* player : client.PlayerList()) _lastBeat[player->actorNumber] = now;
}

engine::Routine OWRManager::WatchdogLoop() {
  while (true) {
    const services::RoomClient& client = Client();
    if (!client.IsMasterClient() || !client.InRoom()) {
      _watchdogLoop = {};
      co_return;
    }
    CheckHeartbeats();
    co_await engine::WaitSeconds(kWatchdogSeconds);
  }
}

void OWRManager::CheckHeartbeats() {
  services::RoomClient& client = Client();
  const std::int32_t now = client.ServerTimestamp();
  const int local = client.LocalActorNumber();
  for (const services::RoomPlayer* player : client.PlayerList()) {
    const int actor = player->actorNumber;
    const auto entry = _lastBeat.find(actor);
    // The master hears itself every pass: it never closes its own connection.
    if (entry == _lastBeat.end() || actor == local) {
      _lastBeat[actor] = now;
      continue;
    }
    const std::int32_t silence = services::TimestampDifference(now, entry->second);
    if (silence <= _kickAfterMs) continue;
    engine::LogInfo(fmt::format("[HB] Kick {0} ({1}) after {2} ms silence", player->nickName, actor, silence));
    // The entry stays until the player has gone, so the request repeats every pass.
    client.CloseConnection(actor);
  }
}

}  // namespace game
