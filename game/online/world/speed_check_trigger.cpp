/*
 * Turns a trigger touch by the player's own car into a speed reading, compares it with the stored
 * best and puts the result on a label. Other bodies and readings under the minimum end early,
 * leaving record and label alone. A timed routine blanks the label, and its handle is kept so that
 * the next reading can cancel it.
 */
#include "game/online/world/speed_check_trigger.h"

#include <cfenv>
#include <cmath>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text_label.h"
#include "game/online/world/own_car.h"
#include "services/storage/storage.h"

namespace game {

void SpeedCheckTrigger::FindSpeedText() {
  if (speedText) return;
  if (engine::Object* tagged = GetWorld().FindWithTag(SpeedTextTag)) speedText = tagged->GetComponent<engine::ui::TextLabel>();
}

float SpeedCheckTrigger::RoundedKmh(float metresPerSecond) {
  const float kmh = metresPerSecond * 3.6F;
  const float tenths = kmh * 10.F;
  // Rounds in tenths, then scales back: 30 m/s is 108 km/h, or 1080 tenths, and returns 108.0.
  return std::nearbyintf(tenths) / 10.F;
}

void SpeedCheckTrigger::OnTriggerEnter(engine::Collider& other) {
  FindSpeedText();
  engine::physics::Rigidbody* body = other.AttachedRigidbody();
  if (body == nullptr || !IsOwnCar(body->GetObject())) return;
  const float speed = RoundedKmh(glm::length(body->Velocity()));
  if (speed < minSpeedKmh) {
    engine::LogInfo(fmt::format("Slow {}", speed));
    return;
  }
  auto& prefs = services::Storage::Current().Prefs();
  std::string shown;
  // Strictly less, so equalling the record shows a plain reading and writes nothing. With no
  // record stored, the comparison is against 0.
  if (prefs.GetFloat(BestSpeedKey, 0.F) < speed) {
    prefs.SetFloat(BestSpeedKey, speed);
    if (!prefs.Save()) engine::LogError("[SpeedCheck] Could not write BestSpeed");
    engine::LogInfo(fmt::format("New record: {}", speed));
    shown = fmt::format("New record: {:.1f} km/h", speed);
  } else {
    shown = fmt::format("{:.1f} km/h", speed);
  }
  if (!speedText) return;
  speedText->SetText(shown);
  // A new reading keeps its full 3 s rather than being wiped by the last one's timer.
  StopRoutine(_clear);
  _clear = StartRoutine(ClearTextAfterDelay(ShowSeconds));
}

engine::Routine SpeedCheckTrigger::ClearTextAfterDelay(float delay) {
  co_await engine::WaitSeconds(delay);
  // The label may have gone during the wait, so it is tested again.
  if (speedText) speedText->SetText("");
}

}  // namespace game
