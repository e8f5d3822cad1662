/*
 * Runs the arena's clock and its three shrink stages, and takes lives. Each frame the elapsed
 * server time is compared with the three thresholds: shortly before one a warning counts down, and
 * at it the zone is scaled, bodies are released to physics and the stage object is removed later.
 * A pair of flags per stage keeps the warning and the shrink to one run each until ResetArena
 * clears them. The times come from the server clock, so clients reach a stage together without
 * sending events for it.
 */
#include <algorithm>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text_label.h"
#include "game/online/modes/king/king_mode_manager.h"
#include "game/online/modes/king/server_time.h"

namespace game {

namespace {

constexpr const char* kTag = "[KingMode]";
constexpr int kWarnLeadSeconds = 6;
constexpr double kStageRemovalDelay = 10.0;
constexpr glm::vec3 kStage1Scale{140, 55, 140};
constexpr glm::vec3 kStage2Scale{120, 55, 120};
constexpr glm::vec3 kStage3Scale{70, 55, 70};

void Show(const engine::Ref<engine::Object>& object, bool active) {
  if (object) object->SetActive(active);
}

std::string Replace(std::string text, const std::string& marker, const std::string& with) {
  // The search goes on behind the inserted text, so a replacement that contains the marker is not
  // replaced again. The marker must not be empty, or the loop would not end.
  for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + with.size())) {
    text.replace(at, marker.size(), with);
  }
  return text;
}

}  // namespace

// The defaults apply only when all three times are unset; a single time of zero or less switches
// its stage off. The second is repaired before the third, which is compared with the repaired
// value: 100, 90, 120 becomes 100, 160, 220.
void KingModeManager::FixUpShrinkTimes() {
  if (t3Seconds <= 0 && t5Seconds <= 0 && t7Seconds <= 0) {
    t3Seconds = 100;
    t5Seconds = 180;
    t7Seconds = 260;
  }
  if (t3Seconds > 0 && t5Seconds > 0 && t5Seconds <= t3Seconds) t5Seconds = t3Seconds + 60;
  if (t5Seconds > 0 && t7Seconds > 0 && t7Seconds <= t5Seconds) t7Seconds = t5Seconds + 60;
  engine::LogInfo(fmt::format("{} Arena thresholds: t3={}, t5={}, t7={}", kTag, t3Seconds, t5Seconds, t7Seconds));
}

// At creation the second layout's objects and the lamps are shown as well. Later resets, at the
// race start and on a cancel, leave those alone and stop a running warning instead, so it cannot
// write into the cleared label.
void KingModeManager::ResetArena(bool atCreation, const std::string& timer) {
  _did3 = _did5 = _did7 = false;
  _warnScheduled3 = _warnScheduled5 = _warnScheduled7 = false;
  Show(goAt3Min, true);
  Show(goAt5Min, true);
  Show(goAt7Min, true);
  if (atCreation) {
    Show(goAt3Min2, true);
    Show(goAt5Min2, true);
    Show(goAt7Min2, true);
    Show(goAt7Minlamps, true);
  } else if (_warnRoutine.IsRunning()) {
    StopRoutine(_warnRoutine);
  }
  _warnRoutine = {};
  if (matchTimerText) matchTimerText->SetText(timer);
  if (zoneWarnText) {
    zoneWarnText->SetText("");
    zoneWarnText->GetObject().SetActive(false);
  }
}

void KingModeManager::UpdateMatchTimer() {
  // Before the race the scheduled start serves as reference; the elapsed time is then negative and
  // the label stays untouched. After a cancel both are empty and nothing runs.
  const std::optional<std::int32_t> reference = _raceStartServerTs ? _raceStartServerTs : _startServerTs;
  if (!reference) return;
  const std::int32_t elapsed = ServerMsBetween(ServerNow(), *reference);
  if (elapsed < 0) return;
  const int secs = elapsed / 1000;
  // Minutes are not cut at an hour: 3700 s shows as 61:40.
  if (matchTimerText) matchTimerText->SetText(fmt::format("{:02}:{:02}", secs / 60, secs % 60));

  struct Stage {
    int time;
    bool& done;
    bool& warned;
  };
  const Stage stages[] = {{t3Seconds, _did3, _warnScheduled3}, {t5Seconds, _did5, _warnScheduled5},
                          {t7Seconds, _did7, _warnScheduled7}};
  for (const Stage& stage : stages) {
    if (stage.done || stage.warned || stage.time <= 0) continue;
    // For a stage at 100 s the window is 94 to 99. At 94 six seconds are left and the count is
    // capped at 5; a client first looking at 98 counts from 2.
    if (stage.time - kWarnLeadSeconds <= secs && secs < stage.time) {
      StartZoneWarn(std::clamp(stage.time - secs, 1, 5));
      stage.warned = true;
    }
  }
  const bool layout = currentLevel != 0;
  // Separate tests, not a chain: a client whose clock is already past several thresholds applies
  // them in one frame, in order, and ends at the last scale.
  if (!_did3 && t3Seconds > 0 && secs >= t3Seconds) {
    ApplyShrinkOnce(_did3, kStage1Scale, 0, (layout ? goAt3Min2 : goAt3Min).Get());
  }
  if (!_did5 && t5Seconds > 0 && secs >= t5Seconds) {
    ApplyShrinkOnce(_did5, kStage2Scale, 1, (layout ? goAt5Min2 : goAt5Min).Get());
  }
  if (!_did7 && t7Seconds > 0 && secs >= t7Seconds) {
    ApplyShrinkOnce(_did7, kStage3Scale, 2, (layout ? goAt7Min2 : goAt7Min).Get());
    if (layout && goAt7Minlamps) {
      if (auto* lamps = goAt7Minlamps->GetComponent<engine::physics::Rigidbody>()) lamps->SetKinematic(false);
    }
  }
}

void KingModeManager::StartZoneWarn(int seconds) {
  if (seconds <= 0) return;
  if (_warnRoutine.IsRunning()) StopRoutine(_warnRoutine);
  _warnRoutine = StartRoutine(CoZoneWarn(seconds));
}

engine::Routine KingModeManager::CoZoneWarn(int seconds) {
  if (zoneWarnText) zoneWarnText->GetObject().SetActive(true);
  engine::LogInfo(fmt::format("{}[Warn] CoZoneWarn start, seconds={}", kTag, seconds));
  // A translation may mark the number's place with {0} or {s}; without either the number is added
  // at the end.
  const std::string format = SafeLocalize("king.zone.warning", "Зона уменьшится через {0}");
  for (int s = std::clamp(seconds, 1, 5); s >= 1; --s) {
    const std::string count = std::to_string(s);
    std::string text = format.find("{0}") != std::string::npos   ? Replace(format, "{0}", count)
                       : format.find("{s}") != std::string::npos ? Replace(format, "{s}", count)
                                                                 : format + " " + count;
    if (zoneWarnText) zoneWarnText->SetText(std::move(text));
    co_await engine::WaitSeconds(1.0);
  }
  if (zoneWarnText) {
    zoneWarnText->SetText("");
    zoneWarnText->GetObject().SetActive(false);
  }
  engine::LogInfo(fmt::format("{}[Warn] CoZoneWarn end", kTag));
  _warnRoutine = {};
}

void KingModeManager::ApplyShrinkOnce(bool& didFlag, const glm::vec3& newScale, int rbIndex,
                                      engine::Object* goToDisable) {
  if (didFlag) return;
  // A warning still counting would write its next number over the label cleared below.
  if (_warnRoutine.IsRunning()) StopRoutine(_warnRoutine);
  _warnRoutine = {};
  if (zoneWarnText) {
    zoneWarnText->SetText("");
    zoneWarnText->GetObject().SetActive(false);
  }
  if (cylinder) {
    cylinder->GetTransform().SetLocalScale(newScale);
  } else {
    engine::LogWarning(fmt::format("{} cylinder is not assigned — shrink visual skipped", kTag));
  }
  bool released = false;
  // The body in the list and the bodies under the stage object are released independently; either
  // may be missing, and the warning below comes only when neither gave one.
  if (rbIndex >= 0 && rbIndex < static_cast<int>(rbs.size())) {
    if (engine::physics::Rigidbody* body = rbs[static_cast<std::size_t>(rbIndex)].Get()) {
      body->SetKinematic(false);
      released = true;
    }
  }
  if (goToDisable != nullptr) {
    for (engine::physics::Rigidbody* body : goToDisable->GetComponentsInChildren<engine::physics::Rigidbody>(false)) {
      body->SetKinematic(false);
      released = true;
    }
  }
  if (!released) {
    engine::LogWarning(fmt::format("{} No body released for stage body {} and stage object {}", kTag, rbIndex,
                                   goToDisable != nullptr ? goToDisable->Name() : "none"));
  }
  // Set even when the cylinder or the bodies are missing, or UpdateMatchTimer would repeat the
  // stage and its warnings every frame.
  didFlag = true;
  if (goToDisable != nullptr) {
    // Held as a Ref and tested again when the timer fires, because the object may be gone before
    // the ten seconds are over.
    const engine::Ref<engine::Object> stage(goToDisable);
    Invoke("RemoveStage" + std::to_string(rbIndex), kStageRemovalDelay, [this, stage] {
      if (stage) GetWorld().Destroy(*stage);
    });
  }
}

void KingModeManager::LoseLife(int amount) {
  // A call costs at least one life, even with 0 or a negative amount, and lives stop at zero: 2
  // minus 5 gives 0. A further call at zero reaches OnOutOfLives again.
  _lives = std::max(0, _lives - std::max(1, amount));
  UpdateHeartsUI();
  if (_lives <= 0) OnOutOfLives();
}

}  // namespace game
