/*
 * Switches two header panels off and on from TuningCanvas's static events, which it follows only
 * while enabled. The money panel is left alone both ways.
 */
#include "game/garage/header_canvas.h"

#include "engine/core/object.h"
#include "game/garage/tuning_canvas.h"

namespace game {

void HeaderCanvas::OnEnable() {
  TuningCanvas::OnEnterTuningMode.Add(this, &HeaderCanvas::OnEnterTuning);
  TuningCanvas::OnExitTuningMode.Add(this, &HeaderCanvas::OnExitTuning);
}

// The events are static, so a handler left in them could be called after this component is gone.
void HeaderCanvas::OnDisable() {
  TuningCanvas::OnEnterTuningMode.Remove(this, &HeaderCanvas::OnEnterTuning);
  TuningCanvas::OnExitTuningMode.Remove(this, &HeaderCanvas::OnExitTuning);
}

void HeaderCanvas::OnEnterTuning() {
  if (_nicknamePanel) _nicknamePanel->SetActive(false);
  if (_partnersPanel) _partnersPanel->SetActive(false);
}

void HeaderCanvas::OnExitTuning() {
  if (_nicknamePanel) _nicknamePanel->SetActive(true);
  if (_partnersPanel) _partnersPanel->SetActive(true);
}

}  // namespace game
