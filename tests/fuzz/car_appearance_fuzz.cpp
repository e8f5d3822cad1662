// Any text as another player's appearance string: the car reads it into bounded text fields and
// finite numbers, and what it then writes reads back as the very same string.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/content.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "fuzz/fuzz_support.h"
#include "game/vehicle/car_manager.h"

namespace {

// One phone with one offline car, made once: the reader is all that is under test.
struct Phone {
  fuzz_support::ScratchFolder folder;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::World::Scope> scope;
  game::CarManager* car = nullptr;

  Phone() {
    engine::WorldOptions options;
    options.dataDir = folder.Path();
    world = std::make_unique<engine::World>(options);
    scope = std::make_unique<engine::World::Scope>(*world);
    app::InstallContent(*world);
    engine::Object* object = world->GetResources().Instantiate("Cars/Cobalt", {0, 0.6F, 0}, glm::quat(1, 0, 0, 0));
    car = object->GetComponent<game::CarManager>();
    world->Step();
  }
};

bool Finite(const engine::Color& color) {
  return std::isfinite(color.r) && std::isfinite(color.g) && std::isfinite(color.b) && std::isfinite(color.a);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Phone phone;  // test harness only: one world for the whole run
  game::CarManager& car = *phone.car;
  const std::string text = fuzz_support::Bytes(data, size);

  car.ParseString(text);
  // 64 characters of at most 4 bytes each.
  for (const std::string* field : {&car.localNumber, &car.localRegion, &car.localCountry, &car.nickname}) {
    FUZZ_CHECK(field->size() <= 256, *field);
  }
  const game::CarInfo& look = car.CarData;
  FUZZ_CHECK(std::isfinite(look.smoothness) && std::isfinite(look.metallic) && std::isfinite(look.windowSmoothness) &&
                 std::isfinite(look.windowMetallic) && std::isfinite(look.WheelFormSize),
             text);
  FUZZ_CHECK(Finite(look.color) && Finite(look.windowColor) && Finite(look.WheelColor), text);

  const std::string written = car.GetStingToSend();
  car.ParseString(written);
  FUZZ_CHECK(car.GetStingToSend() == written, written);
  return 0;
}
