/*
 * Records whether a light is lit and switches the render light on the same object to match.
 */
#include "engine/vehicle/vehicle_light.h"

#include "engine/core/object.h"
#include "engine/render/light.h"

namespace engine::vehicle {

void VehicleLight::SetLit(bool lit) {
  lit_ = lit;
  // The lookup repeats while the reference is empty, so a lamp added later is still picked up.
  if (!lampLooked_ || !lamp_) {
    lamp_ = GetObject().GetComponent<render::Light>();
    lampLooked_ = true;
  }
  if (render::Light* lamp = lamp_.Get(); lamp != nullptr && lamp->Enabled() != lit) lamp->SetEnabled(lit);
}

}  // namespace engine::vehicle
