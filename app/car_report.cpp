/*
 * Builds a text report of the active player vehicle from what its objects, materials and wheels
 * hold at the moment of the call. DescribeActiveCar finds the controller and the CarManager on the
 * same object, then puts one line together from each helper. The helpers only read, and each has a
 * fallback word or number for a part that is missing, so a half-equipped car still gives a full
 * report.
 */
#include "app/car_report.h"

#include <vector>

#include <fmt/format.h>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/ui/text_label.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_manager.h"
#include "engine/vehicle/wheel.h"
#include "game/vehicle/car_flashlight.h"
#include "game/vehicle/car_honk.h"
#include "game/vehicle/car_manager.h"
#include "game/vehicle/car_wheel.h"
#include "game/vehicle/html_color.h"

namespace app {

namespace {

using engine::vehicle::WheelPosition;

// Gives the position of the first option that exists and is itself active. Empty slots keep their
// place in the count: for an empty, an inactive and an active entry the answer is 2.
std::string Shown(const std::vector<engine::Ref<engine::Object>>& options) {
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (options[i] && options[i]->ActiveSelf()) return std::to_string(i);
  }
  return "none";
}

// Judges each flashlight by its first model alone. When no light shows one the answer is 0, not
// none, unlike the other parts.
std::string ShownLight(const game::CarManager& car) {
  for (std::size_t i = 0; i < car._flashlights.size(); ++i) {
    if (!car._flashlights[i]) continue;
    const auto& models = car._flashlights[i]->_models;
    if (!models.empty() && models.front() && models.front()->ActiveSelf()) return std::to_string(i);
  }
  return "0";
}

// "RRGGBB smoothness S metallic M" of the first material of this name.
std::string Finish(const game::CarManager& car, std::string_view name) {
  for (const auto& renderer : car.CarData.meshes) {
    if (!renderer) continue;
    for (const auto& material : renderer->SharedMaterials()) {
      const std::string& named = material->Name();
      // A material counts under its plain name or with the instance suffix, so both Body and Body
      // (Instance) match Body. The first match in mesh order ends the search.
      if (named != name && named != std::string(name) + " (Instance)") continue;
      return fmt::format("{} smoothness {:.2f} metallic {:.2f}", game::ToHtmlStringRGB(material->GetColor("_Color")),
                         material->GetFloat("_Smoothness"), material->GetFloat("_Metallic"));
    }
  }
  return "none";
}

// The first wheel stands for the whole set.
std::string Wheels(const game::CarManager& car) {
  if (car._wheels.empty() || !car._wheels.front()) return "none";
  const game::CarWheel& wheel = *car._wheels.front();
  if (!wheel._wheelSkinnedMesh) return "none";
  std::string form = "?";
  for (std::size_t i = 0; i < wheel._meshes.size(); ++i) {
    // The model number is the index of the mesh now in use within the wheel's own list. If the
    // list holds it twice the later index is shown, and a mesh outside the list leaves the
    // question mark.
    if (wheel._wheelSkinnedMesh->SharedMesh() == wheel._meshes[i]) form = std::to_string(i);
  }
  const auto& materials = wheel._wheelSkinnedMesh->SharedMaterials();
  const std::string colour = materials.empty() ? "?" : game::ToHtmlStringRGB(materials.front()->GetColor("_Color"));
  return fmt::format("model {} colour {} size {:.0f}", form, colour, wheel._wheelSkinnedMesh->GetBlendShapeWeight(0));
}

// The first country whose parent object is active wins, in the order tested here. Only the front
// labels are read, and a missing label gives empty quotes instead of ending the report.
std::string Plate(const game::CarManager& car) {
  const auto& plates = car.CarData.countriesNumber;
  const auto text = [](const engine::Ref<engine::ui::TextLabel>& label) { return label ? label->Text() : std::string(); };
  if (plates.russia.parent && plates.russia.parent->ActiveSelf()) {
    return fmt::format("RU \"{}\" region {}", text(plates.russia.frontNumber), text(plates.russia.frontRegion));
  }
  if (plates.uzbekistan.parent && plates.uzbekistan.parent->ActiveSelf()) {
    return fmt::format("UZ \"{}\" region {}", text(plates.uzbekistan.frontNumber), text(plates.uzbekistan.frontRegion));
  }
  if (plates.turkey.parent && plates.turkey.parent->ActiveSelf()) return fmt::format("TR \"{}\"", text(plates.turkey.frontNumber));
  if (plates.brasil.parent && plates.brasil.parent->ActiveSelf()) return fmt::format("BR \"{}\"", text(plates.brasil.frontNumber));
  if (plates.usa.parent && plates.usa.parent->ActiveSelf()) return fmt::format("US \"{}\"", text(plates.usa.frontNumber));
  return "none";
}

// Callers pass the left wheel of each axle, so a difference on the right side would not show in
// the report.
std::string Axle(const engine::vehicle::CarController& vehicle, WheelPosition position) {
  const engine::vehicle::Wheel* wheel = vehicle.WheelAt(position);
  if (wheel == nullptr) return "none";
  return fmt::format("height {:.2f} camber {:.1f}", wheel->SuspensionDistance(), wheel->Camber());
}

}  // namespace

std::string DescribeActiveCar(engine::World& world) {
  engine::vehicle::CarController* vehicle = engine::vehicle::VehicleManager::ActivePlayerVehicle(world);
  // A car can only be found through a vehicle, so the single null test below covers both pointers
  // for the rest of the function.
  const game::CarManager* car = vehicle != nullptr ? vehicle->GetObject().GetComponent<game::CarManager>() : nullptr;
  if (car == nullptr) return "no car\n";
  std::string text = fmt::format("car {} ({})\n", car->CarData.name, car->CarData.DisplayedName);
  text += fmt::format("parts: spoiler {} antenna {} sticker {} extra light {} horn {}\n", Shown(car->_spoilers),
                      Shown(car->_antennas), Shown(car->_stickers), ShownLight(*car),
                      car->_honk ? std::to_string(car->_honk->CurrentHonk()) : std::string("none"));
  text += "paint: " + Finish(*car, "Body") + "\n";
  text += "tint: " + Finish(*car, "Windows") + "\n";
  text += "wheels: " + Wheels(*car) + "\n";
  text += "plate: " + Plate(*car) + "\n";
  text += "front: " + Axle(*vehicle, WheelPosition::FrontLeft) + "\n";
  text += "rear: " + Axle(*vehicle, WheelPosition::RearLeft) + "\n";
  text += fmt::format("top speed {:.0f} km/h, torque {:.0f}\n", vehicle->TopSpeed(), vehicle->MaxEngineTorque());
  return text;
}

}  // namespace app
