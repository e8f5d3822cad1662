// The car's room side: its appearance events, its stance and the handler of other cars' events.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/wheel.h"
#include "game/online/net/room_number.h"
#include "game/online/net/room_sender.h"
#include "game/vehicle/car_manager.h"
#include "services/realtime/network_view.h"
#include "services/realtime/room_client.h"
#include "services/realtime/room_stream.h"

namespace game {

namespace {

// Slot, camber, caster, toe, suspension distance, spring target, model rotation x, y, z, w, height.
constexpr std::size_t kStanceEntrySize = 11;

// One wheel's share of a stance event, in the order of the layout above. Slot -1 means the entry
// belongs to no wheel, and ApplyStance skips it.
struct StanceEntry {
  int slot = -1;
  float camber = 0, caster = 0, toe = 0, distance = 0, target = 0;
  glm::quat rotation{1, 0, 0, 0};
  float height = 0;
};

// None for an entry holding anything that is not a finite number.
std::optional<StanceEntry> ReadStanceEntry(const services::RoomArray& items, std::size_t start) {
  // The caller must make sure that eleven items follow from start on; ApplyStance does so by
  // counting whole entries only.
  float values[kStanceEntrySize];
  for (std::size_t i = 0; i < kStanceEntrySize; ++i) {
    const auto number = RoomNumber(items[start + i]);
    if (!number) return std::nullopt;
    values[i] = *number;
  }
  StanceEntry entry;
  // Slots past the four corners match no wheel; the cast must not see a huge number.
  entry.slot = values[0] >= 0 && values[0] < 4 ? static_cast<int>(values[0]) : -1;
  entry.camber = values[1];
  entry.caster = values[2];
  entry.toe = values[3];
  entry.distance = values[4];
  entry.target = values[5];
  // The constructor takes w first, while the entry carries x, y, z, w, hence index 9 before 6 to
  // 8.
  const glm::quat rotation(values[9], values[6], values[7], values[8]);
  const float length = glm::length(rotation);
  // Finite parts can still overflow to an infinite length, and a length near zero cannot be
  // normalised; either way the whole entry is dropped.
  if (!std::isfinite(length) || length < 1e-6F) return std::nullopt;
  entry.rotation = rotation / length;
  entry.height = values[10];
  return entry;
}

}  // namespace

int CarManager::GetWheelSlot(const engine::vehicle::Wheel* wheel) {
  if (wheel == nullptr) return -1;
  const auto* car = wheel->GetObject().GetComponentInParent<CarManager>(true);
  // Measured in the car's own space, so the slot does not change as the car turns. A wheel at x
  // -0.8, z 1.4 is front-left, slot 0; a z of exactly 0 counts as rear and an x of 0 as right.
  // Without a CarManager above it, the wheel's own local position is used.
  const glm::vec3 local = car != nullptr ? car->GetTransform().InverseTransformPoint(wheel->GetTransform().Position())
                                         : wheel->GetTransform().LocalPosition();
  const bool front = local.z > 0;
  const bool left = local.x < 0;
  if (front) return left ? 0 : 1;
  return left ? 2 : 3;
}

// The two sources can list the wheels in different orders, so an index taken from one list must
// not be used on the other.
std::vector<engine::vehicle::Wheel*> CarManager::StanceWheels(bool preferController) const {
  if (!_controller) return {};
  if (preferController) {
    std::vector<engine::vehicle::Wheel*> wheels = _controller->Wheels();
    if (!wheels.empty()) return wheels;
  }
  return _controller->GetObject().GetComponentsInChildren<engine::vehicle::Wheel>(true);
}

void CarManager::RebuildSlotMap() {
  _slotToIndexCache.fill(-1);
  _slotWheels.fill({});
  // Counts as built only with a controller, so ApplyNetWheelPose keeps trying until there is one.
  _slotMapBuilt = static_cast<bool>(_controller);
  const std::vector<engine::vehicle::Wheel*> wheels = StanceWheels(false);
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    const int slot = GetWheelSlot(wheels[i]);
    // The first wheel found for a slot keeps it; on a car with two rear-left wheels the second one
    // is left out of the map.
    if (slot >= 0 && slot < 4 && _slotToIndexCache[static_cast<std::size_t>(slot)] < 0) {
      _slotToIndexCache[static_cast<std::size_t>(slot)] = static_cast<int>(i);
      _slotWheels[static_cast<std::size_t>(slot)] = wheels[i];
    }
  }
}

bool CarManager::StanceSyncAllowed() const {
  if (!InRoom()) return false;
  const services::RoomClient& client = services::RoomClient::Of(GetWorld());
  for (const services::RoomPlayer* player : client.PlayerList()) {
    if (player->isLocal) continue;
    // One player whose "v" is absent, no number or below 2 is enough to refuse the sync for the
    // whole room.
    const auto found = player->customProperties.find("v");
    if (found == player->customProperties.end()) return false;
    const auto version = RoomNumber(found->second);
    if (!version || *version < static_cast<float>(NetVersion_Stance)) return false;
  }
  // Also reached when there are no other players in the room.
  return true;
}

// ---- Sending ------------------------------------------------------------------------------------

void CarManager::SendDataToServer(services::RoomStream& stream) { stream.SendNext(GetStingToSend()); }

// The room cache hands the event to players who join later, so they learn the look without a new
// send. The view id goes first, because that is how the receiving car knows the event is meant for
// it.
void CarManager::SendAppearanceSnapshot() {
  services::NetworkView* view = View();
  if (view == nullptr || !view->IsMine()) return;
  services::RoomClient::Of(GetWorld())
      .RaiseEvent(EVT_APPEAR, services::RoomArray{view->ViewId(), GetStingToSend()},
                  {services::ReceiverGroup::All, services::EventCaching::AddToRoomCache});
}

void CarManager::SendStanceSnapshot() {
  services::NetworkView* view = View();
  if (view == nullptr || !view->IsMine() || !_controller) return;
  const std::vector<engine::vehicle::Wheel*> wheels = StanceWheels(false);
  if (wheels.empty()) return;
  // A header of two items, then eleven for each wheel: four wheels make 2 + 4 * 11 = 46 items.
  services::RoomArray items{view->ViewId(), static_cast<int>(wheels.size())};
  for (const engine::vehicle::Wheel* wheel : wheels) {
    const engine::Object* model = wheel->Model();
    // A wheel without a model still sends a full entry, with no rotation and height 0, because the
    // reader steps through the items in elevens.
    const glm::quat rotation = model != nullptr ? model->GetTransform().LocalRotation() : glm::quat(1, 0, 0, 0);
    const float height = model != nullptr ? model->GetTransform().LocalPosition().y : 0.F;
    items.insert(items.end(), {GetWheelSlot(wheel), wheel->Camber(), wheel->Caster(), wheel->Toe(),
                               wheel->SuspensionDistance(), wheel->SpringTargetPosition(), rotation.x, rotation.y,
                               rotation.z, rotation.w, height});
  }
  services::RoomClient::Of(GetWorld())
      .RaiseEvent(EVT_STANCE, items, {services::ReceiverGroup::All, services::EventCaching::AddToRoomCache});
}

// Players who join later no longer receive this car's snapshots.
void CarManager::RemoveCachedSnapshots() {
  services::RoomClient& client = services::RoomClient::Of(GetWorld());
  const services::RaiseEventOptions remove{services::ReceiverGroup::All, services::EventCaching::RemoveFromRoomCache};
  client.RaiseEvent(EVT_APPEAR, services::RoomValue(), remove);
  client.RaiseEvent(EVT_STANCE, services::RoomValue(), remove);
}

// ---- Receiving ----------------------------------------------------------------------------------

void CarManager::ReceiveDataFromServer(const std::string& appearance) {
  // Kept before ParseString overwrites them, so that the end of the method can tell which ones
  // changed.
  const int lightStatus = CarData.LightStatus;
  const int flashlightStatus = CarData.FlashlightStatus;
  const int honkStatus = CarData.HonkStatus;
  ParseString(appearance);
  const services::NetworkView* view = View();
  // Raised once per car and only for a remote one, after ParseString has filled in the nickname.
  if (view != nullptr && !view->IsMine() && !_isFirstAddNickname) {
    _isFirstAddNickname = true;
    engine::LogInfo(fmt::format("[CarManager] Nick event -> {} (actor {})", nickname, view->OwnerActorNumber()));
    OnLoadNickname.Raise(nickname);
    OnLoadNicknameDetailed.Raise(nickname, view->OwnerActorNumber(), view->IsMine());
  }
  // The first tick has LoadStats apply the whole look. Later ticks pass false, which leaves the
  // look alone, so the three statuses are compared and applied one by one below.
  const bool first = _isRecive;
  LoadStats(first);
  _isRecive = false;
  if (first) return;
  // The owner switches these while driving; only the stream brings them.
  if (CarData.LightStatus != lightStatus) UpdateLightStatus();
  if (CarData.FlashlightStatus != flashlightStatus) UpdateFlashLightStatus();
  if (CarData.HonkStatus != honkStatus) UpdateHonkStatus();
}

void CarManager::OnEvent(int code, const services::RoomValue& content, int sender) {
  OnRealtimeEvent(code, content, sender);
}

void CarManager::OnRealtimeEvent(int code, const services::RoomValue& content, int sender) {
  if (code != EVT_STANCE && code != EVT_APPEAR && code != EVT_TOW_LIFT) return;
  if (!content.IsArray()) return;
  const services::RoomArray& items = content.Array();
  // All three events begin with a view id and need at least one more item. ApplyStance also relies
  // on this when it subtracts 2 from the size.
  if (items.size() < 2 || !items[0].IsInt()) return;
  const services::NetworkView* view = View();
  // An event about another car ends here, as its view id differs.
  if (view == nullptr || items[0].Int() != view->ViewId()) return;
  if (!AcceptRoomSender("[CarManager]", code, sender, view->OwnerActorNumber(), RoomSenderRole::Owner)) return;

  if (code == EVT_APPEAR) {
    // The own car already shows what it sent; taking it back would undo what changed since.
    if (view->IsMine() || !items[1].IsString() || items[1].String().empty()) return;
    ParseString(items[1].String());
    // The text may have changed any part of the look, so all of it is applied again.
    LoadStats(true);
  } else if (code == EVT_TOW_LIFT) {
    // Goes past SetTowLiftLowered, which refuses remote copies in a room.
    if (HasTowLift() && items[1].IsBool()) ApplyTowLiftState(items[1].Bool());
  } else {
    ApplyStance(items);
  }
}

void CarManager::ApplyStance(const services::RoomArray& items) {
  const auto count = RoomNumber(items[1]);
  if (!count || !_controller) return;
  // This list may come from the controller, so the slots are worked out afresh; _slotToIndexCache
  // holds indexes into the list of child wheels.
  const std::vector<engine::vehicle::Wheel*> wheels = StanceWheels(true);
  if (wheels.empty()) return;
  std::array<int, 4> slotToIndex{-1, -1, -1, -1};
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    const int slot = GetWheelSlot(wheels[i]);
    if (slot >= 0 && slot < 4 && slotToIndex[static_cast<std::size_t>(slot)] < 0) {
      slotToIndex[static_cast<std::size_t>(slot)] = static_cast<int>(i);
    }
  }
  // The division drops an incomplete last entry: 46 items hold (46 - 2) / 11 = 4 entries, 40 items
  // hold 3.
  const std::size_t present = (items.size() - 2) / kStanceEntrySize;
  // The sent count can lower the number of entries but not raise it past those present: 9 with
  // four present gives 4, and 2.7 gives 2. Comparing as floats first keeps negative and huge
  // numbers away from the cast.
  const std::size_t entries =
      *count <= 0 ? 0 : (*count >= static_cast<float>(present) ? present : static_cast<std::size_t>(*count));
  for (std::size_t j = 0; j < entries; ++j) {
    const std::optional<StanceEntry> entry = ReadStanceEntry(items, 2 + kStanceEntrySize * j);
    // A bad entry costs only its own wheel; the entries after it are still read.
    if (!entry || entry->slot < 0 || entry->slot > 3) continue;
    const int index = slotToIndex[static_cast<std::size_t>(entry->slot)];
    if (index < 0) continue;
    // Alignment and ride height are taken from the first stance event only. Later events just
    // renew the model rotation and height stored below.
    if (!_stanceInitApplied) {
      engine::vehicle::Wheel& wheel = *wheels[static_cast<std::size_t>(index)];
      wheel.ApplyAlignment(entry->camber, entry->caster, entry->toe);
      wheel.SetRideHeight(entry->distance, entry->target);
    }
    // Only stored here, by slot; ApplyNetWheelPose writes it to the wheel models.
    _netWheelRot[static_cast<std::size_t>(entry->slot)] = entry->rotation;
    _netWheelY[static_cast<std::size_t>(entry->slot)] = entry->height;
    _hasNetPose = true;
  }
  // Set after the loop, so that every wheel in the first event gets its alignment and not just the
  // first one.
  _stanceInitApplied = true;
}

void CarManager::ApplyNetWheelPose() {
  if (!_slotMapBuilt) RebuildSlotMap();
  // The wheels found with the map, not a walk of the whole car every frame: a room holds fifteen copies.
  for (std::size_t slot = 0; slot < 4; ++slot) {
    const engine::vehicle::Wheel* wheel = _slotWheels[slot].Get();
    engine::Object* model = wheel != nullptr ? wheel->Model() : nullptr;
    if (model == nullptr) continue;
    engine::Transform& transform = model->GetTransform();
    transform.SetLocalRotation(_netWheelRot[slot]);
    // Only the height comes from the network; x and z stay as the model has them.
    glm::vec3 position = transform.LocalPosition();
    position.y = _netWheelY[slot];
    transform.SetLocalPosition(position);
  }
}

}  // namespace game
