#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/time/routine.h"
#include "services/realtime/network_view.h"
#include "services/realtime/room_callbacks.h"

namespace engine {
class Object;
}

namespace game {

class RequestPanelMM;

// A car's side of the race request: the own car looks for another car within 5 m every 0.5 s,
// sends it a request with a bet, and either side's acceptance takes both players to a fresh race.
// Calls act only on the own car and only from the player they claim to come from.
class PlayerManager : public services::RoomCallbacks, public services::StreamObserver {
 public:
  static constexpr float ScanRadius = 5.F;
  static constexpr double ScanEvery = 0.5;
  static constexpr double RequestSeconds = 10.0;
  static constexpr const char* RacingScene = "RacingMode";

  std::string _localPlayerName;
  engine::Ref<engine::Object> _playerNearby;
  engine::Ref<RequestPanelMM> requestPanel;

  void CatchingPlayers();
  void SendRequest();
  void AcceptRequest(int betSum, int apponentViewID);
  void ReceiveRequest(const std::string& apponentName, int betSum, int apponentViewID);
  void RequestAcceptedAtReceiver(const std::string& roomName);
  void OnSerializeView(services::RoomStream& stream) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  [[nodiscard]] services::NetworkView* View() const;
  [[nodiscard]] bool IsMine() const;
  engine::Routine RequestRoutine();
  void LeaveForTheRace();

  // The request this car sent: to whom and when (real time), so only that answer counts.
  int _askedActor = 0;
  double _askedAt = -1;
  engine::RoutineHandle _requestTimer;
};

}  // namespace game
