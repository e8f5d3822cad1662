/*
 * Runs the garage window where a player enters a number plate. A save press checks the text
 * against the chosen country's patterns, then offers a rewarded ad, and only the ad's callback
 * stores the plate, tells listeners and closes the window. The region takes a shorter way: it is
 * shown and stored as soon as it is set. Both are stored under the name of the car on the stand,
 * and without such a car neither is saved.
 */
#include "game/vehicle/number_settings_manager.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/localization.h"
#include "engine/ui/notification_popup.h"
#include "engine/ui/text_label.h"
#include "engine/ui/unicode_class.h"
#include "game/core/ads_placement_types.h"
#include "game/core/ads_system.h"
#include "game/core/global_game_constants.h"
#include "game/core/player_prefs_manager.h"
#include "game/garage/mm_car_detector.h"
#include "game/garage/paid_preferences.h"

namespace game {

namespace {

constexpr const char* kTag = "[NumberSettingsManager]";

bool MatchesAny(const std::vector<std::string>& patterns, const std::string& input) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&input](const std::string& pattern) { return NumberSettingsManager::CheckNumber(pattern, input); });
}

// What no plate may hold, whatever its country: nothing typed, the appearance string's separator,
// or a control character.
bool Typable(const std::string& labelText) {
  // Counted in code points, so a letter of several bytes is one character. The label's text has
  // one extra character at its end, which is why a size of 1 means nothing was typed.
  std::vector<char32_t> points = engine::ui::CodePoints(labelText);
  if (points.size() < 2) return false;
  points.pop_back();  // the label's own last character
  return std::none_of(points.begin(), points.end(),
                      [](char32_t point) { return point == U'_' || engine::ui::IsControl(point); });
}

}  // namespace

// Paired with OnDisable, so that a window opened again does not answer one press twice.
void NumberSettingsManager::OnEnable() {
  if (_saveButton) _saveButton->onClick.AddListener(this, &NumberSettingsManager::OnSaveButtonClick);
  if (_exitButton) _exitButton->onClick.AddListener(this, &NumberSettingsManager::OnExitButtonClick);
}

void NumberSettingsManager::OnDisable() {
  if (_saveButton) _saveButton->onClick.RemoveListener(this, &NumberSettingsManager::OnSaveButtonClick);
  if (_exitButton) _exitButton->onClick.RemoveListener(this, &NumberSettingsManager::OnExitButtonClick);
}

// A letter in the pattern stands for any letter and a digit for any digit; other pattern
// characters accept anything. The input must be one longer than the pattern because of the label's
// last character, which is not checked: "A111AA" needs seven characters, the first six being, for
// example, "B204CD".
bool NumberSettingsManager::CheckNumber(const std::string& pattern, const std::string& input) {
  const std::vector<char32_t> typed = engine::ui::CodePoints(input);
  const std::vector<char32_t> wanted = engine::ui::CodePoints(pattern);
  if (typed.size() != wanted.size() + 1) return false;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (engine::ui::IsLetter(wanted[i]) && !engine::ui::IsLetter(typed[i])) return false;
    if (engine::ui::IsDigit(wanted[i]) && !engine::ui::IsDigit(typed[i])) return false;
  }
  return true;
}

bool NumberSettingsManager::CheckStringFormatAsUzbekistan(const std::string& input) {
  return MatchesAny({"A111AA"}, input);
}
// One fitting pattern is enough: a typed "7ABC123" fits the last one, while "AB1234" fits none.
bool NumberSettingsManager::CheckStringFormatAsUSA(const std::string& input) {
  return MatchesAny({"111AAA", "AAA111", "A1111AA", "1AAA111"}, input);
}
bool NumberSettingsManager::CheckStringFormatAsBrasil(const std::string& input) {
  return MatchesAny({"AAA1111", "AAA1A11"}, input);
}
bool NumberSettingsManager::CheckStringFormatAsTurkey(const std::string& input) {
  return MatchesAny({"11A1111", "11AA111", "11AAA111"}, input);
}

// Empty when the scene has no detector, which callers treat like an empty stand.
std::string NumberSettingsManager::CarOnStand() const {
  const auto* detector = GetWorld().FindObjectOfType<MMCarDetector>();
  return detector != nullptr ? detector->carName : std::string();
}

void NumberSettingsManager::ShowError() {
  if (!_errorNotification) return;
  engine::ui::Localization& texts = engine::ui::Localization::Current();
  _errorNotification->Show(texts.GetText("number.error.title"), texts.GetText("number.error.des"));
}

// Nothing is stored here: the text, the car and the ad system are checked in turn, and only a
// rejected text shows the player an error. The other failures are just logged.
void NumberSettingsManager::TryToApplyNumber() {
  const std::string text = numberSettings.numberText ? numberSettings.numberText->Text() : std::string();
  bool accepted = Typable(text);
  if (accepted) {
    switch (_type) {
      // This type has no pattern; the general check above is all it has to pass.
      case NumbersTypes::RU: break;
      case NumbersTypes::UZ: accepted = CheckStringFormatAsUzbekistan(text); break;
      case NumbersTypes::USA: accepted = CheckStringFormatAsUSA(text); break;
      case NumbersTypes::Brasil: accepted = CheckStringFormatAsBrasil(text); break;
      case NumbersTypes::Turkey: accepted = CheckStringFormatAsTurkey(text); break;
    }
  }
  if (!accepted) {
    ShowError();
    return;
  }
  // The car and the text of this press, whatever the stand shows once the ad is over.
  const std::string carName = CarOnStand();
  if (carName.empty()) {
    engine::LogWarning(std::string(kTag) + " No car on the stand; the plate is not saved");
    return;
  }
  AdsSystem* ads = AdsSystem::Instance();
  if (ads == nullptr) {
    engine::LogWarning(std::string(kTag) + " No ad system; the plate is not saved");
    return;
  }
  // The window may be gone by the time the ad ends, so the callback holds a reference it can test
  // instead of a bare this. The name and text are captured by value for the same reason.
  const engine::Ref<NumberSettingsManager> self(*this);
  ads->TryToShowRewarded(RewardedPlacementTypes::SaveNumber, [self, carName, text] {
    if (self) self->ApplyNumber(carName, text);
  });
}

// The plate is stored before the event is raised, so listeners that read the preference find the
// new one. The text is stored as the label gave it, including its last character.
void NumberSettingsManager::ApplyNumber(const std::string& carName, const std::string& number) {
  PlayerPrefsManager::SaveString(GlobalGameConstants::CarKey(carName, GlobalGameConstants::CarNumber), number);
  FlushPaidPreferences(kTag);
  OnUpdateCarNumber.Raise();
  Close();
}

// The event is raised even if no panel is assigned, so listeners still learn that the entry is
// over.
void NumberSettingsManager::Close() {
  if (_numberPanel) _numberPanel->SetActive(false);
  OnCloseEnterNumber.Raise();
}

void NumberSettingsManager::SetRegion(const std::string& region) {
  engine::LogInfo("Okay region is: " + region);
  // Without a label the region is not stored either.
  if (!numberSettings.regionText) return;
  // The label changes even when no car is on the stand; only the saving depends on the car.
  numberSettings.regionText->SetText(region);
  const std::string carName = CarOnStand();
  if (carName.empty()) {
    engine::LogWarning(std::string(kTag) + " No car on the stand; the region is not saved");
    return;
  }
  PlayerPrefsManager::SaveString(GlobalGameConstants::CarKey(carName, GlobalGameConstants::CarRegion), region);
}

}  // namespace game
