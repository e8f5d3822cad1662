/*
 * Chooses the plate panel from the stored country, both at initialisation and at each showing, so
 * a country changed in between takes effect. The window closes when NumberSettingsManager reports
 * that number entry has closed.
 */
#include "game/garage/number_tuning_window.h"

#include <string>

#include "engine/core/object.h"
#include "game/core/player_prefs_manager.h"
#include "game/vehicle/number_settings_manager.h"

namespace game {

void NumberTuningWindow::OnEnable() {
  TuningWindow::OnEnable();
  NumberSettingsManager::OnCloseEnterNumber.Add(this, &NumberTuningWindow::OnCloseEnterNumber);
}

void NumberTuningWindow::OnDisable() {
  TuningWindow::OnDisable();
  NumberSettingsManager::OnCloseEnterNumber.Remove(this, &NumberTuningWindow::OnCloseEnterNumber);
}

void NumberTuningWindow::Show() {
  TuningWindow::Show();
  EnterCarNumber();
}

void NumberTuningWindow::EnterCarNumber() {
  const std::string country = PlayerPrefsManager::GetString("country", "US");
  // Clears the five panels first, so one from an earlier country does not stay beside the new one.
  for (const engine::Ref<engine::Object>* panel : {&ru, &usa, &turkey, &brasil, &uz}) {
    if (*panel) (*panel)->SetActive(false);
  }
  // A code without its own panel falls to usa: "DE" matches no branch.
  const engine::Ref<engine::Object>& shown = country == "RU"   ? ru
                                             : country == "TR" ? turkey
                                             : country == "BR" ? brasil
                                             : country == "UZ" ? uz
                                                               : usa;
  if (shown) shown->SetActive(true);
}

void NumberTuningWindow::OnCloseEnterNumber() {
  _isOpen = false;
  TuningWindow::Hide();
}

}  // namespace game
