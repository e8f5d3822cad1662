#include "engine/vehicle/vehicle_light.h"

#include "engine/core/object.h"
#include "engine/render/light.h"

namespace engine::vehicle {

void VehicleLight::SetLit(bool lit) {
  lit_ = lit;
  if (auto* lamp = GetObject().GetComponent<render::Light>(); lamp != nullptr && lamp->Enabled() != lit) lamp->SetEnabled(lit);
}

}  // namespace engine::vehicle
