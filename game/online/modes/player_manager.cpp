/*
 * Carries a race request between two cars in a room. The own car's scan fills _playerNearby,
 * SendRequest calls ReceiveRequest on that car's owner, and AcceptRequest there calls
 * RequestAcceptedAtReceiver back on the requester; both ends finish in LeaveForTheRace. Each car
 * has this component and hears the same static panel events, so the handlers check IsMine to let
 * just the local player's car act. Names for the panel reach other clients through
 * OnSerializeView.
 */
#include "game/online/modes/player_manager.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/parse_number.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text_label.h"
#include "engine/vehicle/car_controller.h"
#include "game/core/player_prefs_manager.h"
#include "game/online/modes/request_panel_mm.h"
#include "game/online/net/room_sender.h"
#include "game/online/net/room_text.h"
#include "services/realtime/room_client.h"

namespace game {

namespace {
constexpr int kCallCode = 0;

// Climbs exactly three parents, the depth at which the scan expects a car's root above its
// colliders. A shorter chain gives null: an object with two ancestors runs out on the third step.
engine::Object* ThreeLevelsUp(engine::Object& object) {
  engine::Object* up = &object;
  for (int i = 0; i < 3 && up != nullptr; ++i) up = up->Parent();
  return up;
}
}  // namespace

services::NetworkView* PlayerManager::View() const { return GetObject().GetComponent<services::NetworkView>(); }

// True also means that View() is not null, which SendRequest relies on when it reads its own view
// id.
bool PlayerManager::IsMine() const {
  const services::NetworkView* view = View();
  return view != nullptr && view->IsMine();
}

void PlayerManager::OnCreate() {
  requestPanel = GetWorld().FindObjectOfType<RequestPanelMM>(true);
  services::NetworkView* view = View();
  if (view == nullptr) return;
  // Only the own car reads the saved name; on other clients' cars it comes from the stream and is
  // empty until the first update.
  if (view->IsMine()) _localPlayerName = PlayerPrefsManager::GetString("username", "");
  view->AddRemoteCall(*this, "ReceiveRequest", [this](const services::RoomArray& args, const services::RemoteCallInfo& info) {
    // The arguments come over the network, so count and types are checked before String() and
    // Int() read them: name, bet, view id of the requester's car.
    if (args.size() != 3 || !args[0].IsString() || !args[1].IsInt() || !args[2].IsInt() || !IsMine()) return;
    // The request names the requester's car: only that car's owner may have sent it.
    const services::NetworkView* from = services::RoomClient::Of(GetWorld()).FindView(args[2].Int());
    if (from == nullptr ||
        !AcceptRoomSender("[PlayerManager]", kCallCode, info.sender, from->OwnerActorNumber(), RoomSenderRole::Owner)) {
      return;
    }
    ReceiveRequest(args[0].String(), args[1].Int(), args[2].Int());
  });
  view->AddRemoteCall(*this, "RequestAcceptedAtReceiver", [this](const services::RoomArray& args, const services::RemoteCallInfo& info) {
    if (args.size() != 1 || !args[0].IsString() || !IsMine()) return;
    // A negative _askedAt means no request is waiting. Asked at 100.0 s, an answer at 110.0 still
    // counts and one at 110.1 does not.
    const bool inTime = _askedAt >= 0 && GetWorld().GetClock().RealTime() - _askedAt <= RequestSeconds;
    if (!inTime) {
      engine::LogWarning(fmt::format("[PlayerManager] Ignored an acceptance from actor {0}: no request of ours is waiting", info.sender));
      return;
    }
    // In time is not enough: the answer must also come from the actor who was asked last.
    if (!AcceptRoomSender("[PlayerManager]", kCallCode, info.sender, _askedActor, RoomSenderRole::Owner)) return;
    RequestAcceptedAtReceiver(args[0].String());
  });
}

void PlayerManager::OnEnable() {
  RequestPanelMM::OnRequestToRace.Add(this, &PlayerManager::SendRequest);
  RequestPanelMM::onRequestAccept.Add(this, &PlayerManager::AcceptRequest);
  // Only the own car scans, first after half a second. The handlers above are added on every car
  // and return early on the others.
  if (IsMine()) InvokeRepeating("CatchingPlayers", ScanEvery, ScanEvery, [this] { CatchingPlayers(); });
}

void PlayerManager::OnDisable() {
  RequestPanelMM::OnRequestToRace.Remove(this, &PlayerManager::SendRequest);
  RequestPanelMM::onRequestAccept.Remove(this, &PlayerManager::AcceptRequest);
  CancelInvoke("CatchingPlayers");
}

// Goes through the colliders in the sphere until it meets another player's car, which becomes
// _playerNearby and ends the scan. Colliders that lead to no car, such as scenery, hide the panel
// and clear the target, but a car found later in the same pass turns it on again.
void PlayerManager::CatchingPlayers() {
  if (!requestPanel) return;
  const auto& panel = requestPanel->defaultPanel;
  for (engine::Collider* collider : engine::physics::PhysicsWorld::Of(GetWorld())
                                        .OverlapSphere(GetTransform().Position(), ScanRadius, engine::physics::kAllLayers,
                                                       engine::physics::QueryTriggers::Collide)) {
    engine::Object* root = ThreeLevelsUp(collider->GetObject());
    auto* car = root != nullptr ? root->GetComponent<engine::vehicle::CarController>() : nullptr;
    if (car == nullptr) {
      if (panel.panel) panel.panel->SetActive(false);
      _playerNearby.Reset();
      continue;
    }
    const auto* view = root->GetComponent<services::NetworkView>();
    // The own car's colliders lie in the sphere too and must not make it its own opponent. A car
    // without a view passes here, but SendRequest drops it.
    if (view != nullptr && view->IsMine()) continue;
    if (panel.panel) panel.panel->SetActive(true);
    const auto* other = root->GetComponent<PlayerManager>();
    if (panel.catchedPlayerText) {
      // The name was written by another player's client, so it is limited and prepared for the
      // label before it is shown.
      panel.catchedPlayerText->SetText(RoomTextForLabel(LimitRoomText(other != nullptr ? other->_localPlayerName : "")) + " bilan poyga o'ynash");
    }
    _playerNearby = root;
    return;
  }
}

void PlayerManager::SendRequest() {
  if (!IsMine() || !requestPanel || !_playerNearby) return;
  const auto& field = requestPanel->defaultPanel.betSum;
  const auto bet = field ? engine::ParseNumber<int>(field->Text()) : std::nullopt;
  // Text that is not a whole number gives no bet, and no request goes out.
  if (!bet) return;
  auto* target = _playerNearby->GetComponent<services::NetworkView>();
  // The car went away since the scan: nothing to send.
  if (target == nullptr || target->IsDestroying()) return;
  // Noted before the call goes out, so the answer can be matched. A newer request overwrites both
  // fields, after which an acceptance from the earlier player is refused.
  _askedActor = target->OwnerActorNumber();
  _askedAt = GetWorld().GetClock().RealTime();
  // Called on the target's view, so it runs in that car's PlayerManager on its owner's client. The
  // own view id lets the receiver check the sender and find the way back.
  target->RPC("ReceiveRequest", services::RpcTarget::Owner, {_localPlayerName, *bet, View()->ViewId()});
}

void PlayerManager::ReceiveRequest(const std::string& apponentName, int betSum, int apponentViewID) {
  if (!requestPanel) return;
  auto& panel = *requestPanel;
  if (panel.receivePanel.panel) panel.receivePanel.panel->SetActive(true);
  if (panel.defaultPanel.panel) panel.defaultPanel.panel->SetActive(false);
  // A second request replaces the bet, view id and text of the first while the first one's timer
  // goes on.
  panel.receivePanel.betSum = betSum;
  panel.receivePanel.apponentViewID = apponentViewID;
  if (panel.receivePanel.requestText) {
    panel.receivePanel.requestText->SetText(
        fmt::format("{0} siz bilan {1} so'mdan poyga o'ynamoqchi.", RoomTextForLabel(LimitRoomText(apponentName)), betSum));
  }
  // Only the first request's timer runs: a second one within 10 s closes with the first.
  if (!_requestTimer.IsRunning()) _requestTimer = StartRoutine(RequestRoutine());
}

engine::Routine PlayerManager::RequestRoutine() {
  co_await engine::WaitSeconds(RequestSeconds);
  // The panel may have been destroyed during the ten seconds, so it is looked at again after the
  // wait.
  if (!requestPanel) co_return;
  if (requestPanel->receivePanel.panel) requestPanel->receivePanel.panel->SetActive(false);
  requestPanel->receivePanel.betSum = 0;
  if (requestPanel->defaultPanel.panel) requestPanel->defaultPanel.panel->SetActive(true);
}

void PlayerManager::AcceptRequest(int /*betSum*/, int apponentViewID) {
  if (!IsMine()) return;
  auto& client = services::RoomClient::Of(GetWorld());
  services::NetworkView* requester = client.FindView(apponentViewID);
  if (requester == nullptr) {
    // The requester left: nothing to accept any more.
    if (requestPanel && requestPanel->receivePanel.panel) requestPanel->receivePanel.panel->SetActive(false);
    return;
  }
  // Sent before leaving, because LeaveForTheRace removes this car. Requester 3 and local actor 5
  // give "VERSUS_BETA_3_vs_5"; the receiving side does not use the name and just leaves for the
  // race.
  requester->RPC("RequestAcceptedAtReceiver", services::RpcTarget::Owner,
                 {fmt::format("VERSUS_BETA_{0}_vs_{1}", requester->OwnerActorNumber(), client.LocalActorNumber())});
  LeaveForTheRace();
}

void PlayerManager::RequestAcceptedAtReceiver(const std::string& /*roomName*/) { LeaveForTheRace(); }

// Shared end of both sides. Clearing _askedAt makes any further acceptance count as unasked.
void PlayerManager::LeaveForTheRace() {
  auto& client = services::RoomClient::Of(GetWorld());
  _askedAt = -1;
  client.LoadLevel(RacingScene);
  // If the room client does not destroy the car, it is removed from the local world instead.
  if (!client.Destroy(GetObject())) GetWorld().Destroy(GetObject());
}

// Writer and reader must handle the same values in the same order, here a single name. A value of
// another type empties the name rather than keeping the old one.
void PlayerManager::OnSerializeView(services::RoomStream& stream) {
  if (stream.IsWriting()) {
    stream.SendNext(_localPlayerName);
    return;
  }
  const services::RoomValue name = stream.ReceiveNext();
  _localPlayerName = name.IsString() ? name.String() : std::string();
}

}  // namespace game
