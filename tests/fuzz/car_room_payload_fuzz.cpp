// Any content of the car's room events (66, 67, 68) and of its stream ticks, as its owner could
// send them to another player's copy of the car: nothing crashes, and a payload the car refuses
// leaves the copy as it was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "app/content.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"
#include "engine/vehicle/wheel.h"
#include "fuzz/fuzz_support.h"
#include "game/vehicle/car_manager.h"
#include "game/vehicle/car_network_sync.h"
#include "services/realtime/local_room_service.h"
#include "services/realtime/network_view.h"
#include "services/realtime/room_client.h"
#include "services/realtime/room_stream.h"
#include "services/storage/storage.h"

namespace {

using services::RoomArray;
using services::RoomValue;

// Turns the input into room values: one byte picks the kind, the next bytes its contents.
class ValueReader {
 public:
  // Keeps the pointer without copying, so the input must outlive the reader.
  ValueReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  [[nodiscard]] bool Done() const { return at_ >= size_; }
  // Past the end this returns 0, so an input of any length decodes. An empty one gives kind 0 and
  // an empty value.
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  float Float() {
    // Puts four bytes together, first byte highest, and copies the bits into a float. That reaches
    // values which arithmetic on bytes would not, such as NaN from 7F C0 00 00.
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = (bits << 8) | Byte();
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  RoomValue Value(int depth = 0) {
    // Remainders 0 to 7 have a case each, while 8 and 9 both fall to the default, so arrays come
    // up twice as often as any other kind.
    switch (Byte() % 10) {
      case 0: return RoomValue();
      case 1: return RoomValue((Byte() & 1) != 0);
      // Gives -8 to 247: small numbers around zero, negative ones included, where indexes and
      // counts are likely to go wrong.
      case 2: return RoomValue(static_cast<int>(Byte()) - 8);
      case 3: return RoomValue(Float());
      case 4: {
        std::string text;
        for (uint8_t length = Byte() % 48; length > 0 && !Done(); --length) text += static_cast<char>(Byte());
        return RoomValue(text);
      }
      case 5: return RoomValue(glm::vec3(Float(), Float(), Float()));
      case 6: return RoomValue(glm::quat(Float(), Float(), Float(), Float()));
      case 7: return RoomValue(static_cast<int>(Byte() * 256 + Byte()));
      default: {
        // Arrays nest at depths 0, 1 and 2; a fourth level becomes an empty value. This bounds the
        // recursion whatever the input says.
        if (depth > 2) return RoomValue();
        RoomArray items;
        for (uint8_t count = Byte() % 40; count > 0 && !Done(); --count) items.push_back(Value(depth + 1));
        return RoomValue(items);
      }
    }
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Two phones in one room; the first owns a car whose copy on the second takes the payloads.
struct Room {
  // Members are destroyed in reverse order, so the worlds go first, then their folders, and the
  // service they were installed with goes last.
  services::LocalRoomService service;
  fuzz_support::ScratchFolder folders[2];
  std::unique_ptr<engine::World> worlds[2];
  game::CarManager* copy = nullptr;
  int viewId = 0;
  int owner = 0;

  void StepAll(int frames) {
    // Both worlds step before the service ticks, all by the same 1/60 s, so neither phone runs
    // ahead of the other.
    for (int frame = 0; frame < frames; ++frame) {
      for (auto& world : worlds) world->Step(1.0 / 60.0);
      service.Tick(1.0 / 60.0);
    }
  }

  Room() {
    for (int i = 0; i < 2; ++i) {
      engine::WorldOptions options;
      options.dataDir = folders[i].Path();
      worlds[i] = std::make_unique<engine::World>(options);
      const engine::World::Scope scope(*worlds[i]);
      app::InstallContent(*worlds[i]);
      services::RoomClient::Install(*worlds[i], service);
      services::RoomClient::Of(*worlds[i]).ConnectUsingSettings();
    }
    // Thirty frames, half a second, pass between connecting and joining, and again after each
    // join, so the second phone asks for the room only after the first has had time to create it.
    StepAll(30);
    for (auto& world : worlds) {
      const engine::World::Scope scope(*world);
      services::RoomClient::Of(*world).JoinOrCreateRoom("room");
      StepAll(30);
    }
    for (auto& world : worlds) {
      const engine::World::Scope scope(*world);
      engine::Object* car =
          services::RoomClient::Of(*world).Instantiate("Cars/Cobalt", {0, 0.6F, 0}, glm::quat(1, 0, 0, 0));
      engine::vehicle::VehicleManager::SetActivePlayerVehicle(car->GetComponent<engine::vehicle::CarController>());
      // Both phones make a car, but only the first one's view id and owner are kept. Looking that
      // id up in the second world finds the copy and not the second phone's own car.
      if (world == worlds[0]) {
        viewId = car->GetComponent<services::NetworkView>()->ViewId();
        owner = car->GetComponent<services::NetworkView>()->OwnerActorNumber();
      }
    }
    StepAll(60);
    services::NetworkView* view = services::RoomClient::Of(*worlds[1]).FindView(viewId);
    // The next line uses the view, so Fail must not return.
    if (view == nullptr) fuzz_support::Fail("the copy never arrived");
    copy = view->GetObject().GetComponent<game::CarManager>();
  }
};

// What a payload may change on the copy.
std::string Fingerprint(game::CarManager& car) {
  // Comparing text lets a NaN equal itself, which comparing floats would not. Numbers are printed
  // with six decimals, so smaller changes go unseen. A new field that a payload can change has to
  // be added here, or a refused payload that altered it would pass.
  std::string print = car.localNumber + "|" + car.localRegion + "|" + car.localCountry + "|" + car.nickname;
  for (const engine::vehicle::Wheel* wheel : car._controller->Wheels()) {
    print += "|" + std::to_string(wheel->Camber()) + "," + std::to_string(wheel->Caster()) + "," +
             std::to_string(wheel->Toe()) + "," + std::to_string(wheel->SuspensionDistance()) + "," +
             std::to_string(wheel->SpringTargetPosition());
  }
  const auto& sync = *car.GetObject().GetComponent<game::CarNetworkSync>();
  const glm::vec3& at = sync.Received().position;
  print += "|" + std::to_string(at.x) + "," + std::to_string(at.y) + "," + std::to_string(at.z);
  return print;
}

}  // namespace

// Decodes one input into a payload, hands it to the copy and compares fingerprints if it had to be
// refused. The room is kept between inputs, so what one input changed is the starting point of the
// next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Room room;  // test harness only: one room for the whole run
  ValueReader read(data, size);
  const uint8_t kind = read.Byte() % 4;
  // Mostly aimed at the copy: the view id of the car, sent by its owner.
  const bool aimed = (read.Byte() & 3) != 0;
  RoomValue content = read.Value();
  // Random bytes would seldom match the first item, so it is replaced: by the view id for events,
  // or by the car's own appearance string for the stream. The remaining items stay as read.
  if (aimed && content.IsArray() && !content.Array().empty()) {
    RoomArray items = content.Array();
    items[0] = kind == 3 ? RoomValue(room.copy->GetStingToSend()) : RoomValue(room.viewId);
    content = RoomValue(items);
  }

  const engine::World::Scope scope(*room.worlds[1]);
  const std::string before = Fingerprint(*room.copy);
  bool refused = false;
  if (kind == 3) {
    const RoomArray items = content.IsArray() ? content.Array() : RoomArray{content};
    // Decode is asked on its own first, so the expected refusal is known before the copy sees the
    // same items. Content that is not an array is wrapped as a single item.
    refused = !game::CarNetworkSync::Decode(items).has_value();
    services::RoomStream stream(items, room.owner, 0);
    room.copy->GetObject().GetComponent<game::CarNetworkSync>()->OnSerializeView(stream);
  } else {
    const int code = game::CarManager::EVT_STANCE + kind;
    // The order of the tests matters: the type is known before Array() is read, the size before
    // the first item, and its kind before Int(). An array holding only the view id counts as not
    // meant for the copy.
    const bool forCopy = content.IsArray() && content.Array().size() >= 2 && content.Array()[0].IsInt() &&
                         content.Array()[0].Int() == room.viewId;
    // For events, refused means not addressed to this copy. An addressed event may change the
    // fingerprint, and then only crashes are looked for.
    refused = !forCopy;
    room.copy->OnRealtimeEvent(code, content, room.owner);
  }
  // Compared before the room steps on, because a step lets the car itself move and take further
  // updates, which could change the fingerprint without any fault of the payload.
  if (refused) FUZZ_CHECK(Fingerprint(*room.copy) == before, content.ToString());
  // The copy's routines and physics run on what it took.
  room.StepAll(1);
  return 0;
}
