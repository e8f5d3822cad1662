/*
 * Prepares the save file and the player's profile on a first run. OnCreate writes the starting
 * records when no save file exists. OnStart looks at the stored profile: a complete one raises
 * OnCompleteRegistration at once, otherwise country and language are stored from the device
 * language. Registration adds the nickname, the one part the player types, and raises the same
 * event with the same scene.
 */
#include "game/core/user_registration.h"

#include "game/core/button_feedback.h"
#include "game/core/cars_data.h"
#include "game/core/localize_text_gui.h"
#include "game/core/local_cars_data_storage.h"
#include "game/core/player_prefs_manager.h"
#include "game/core/save_system.h"
#include "game/core/tuning_save_data.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/tween/value_tweens.h"
#include "engine/ui/input_field.h"
#include "engine/ui/localization.h"
#include "engine/ui/panel_group.h"
#include "services/storage/storage.h"

namespace game {

namespace {

constexpr double kPunchSeconds = 0.2;
constexpr float kPunchScale = 1.05f;
constexpr double kErrorFadeSeconds = 0.3;
constexpr double kErrorShownSeconds = 2.0;

struct DeviceDefaults {
  const char* deviceLanguage;
  const char* country;
  const char* language;
};
// A device language outside this table gets "UZ" for both, and with it the Uzbek texts.
constexpr DeviceDefaults kDeviceDefaults[] = {
    {"English", "US", "EN"}, {"Portuguese", "BR", "BR"}, {"Russian", "RU", "RU"}, {"Turkish", "TR", "TR"}};

// Only the presence of the three keys counts, not their values. OnStart stores country and
// language by itself, so a player who leaves before giving a nickname still lacks "username" and
// is asked again.
bool ProfileComplete() {
  const services::Preferences& prefs = services::Storage::Current().Prefs();
  return prefs.HasKey("username") && prefs.HasKey("country") &&
         prefs.HasKey(std::string(LocalizeTextGUI::LanguagePreference));
}

}  // namespace

void UserRegistration::OnCreate() {
  // Every system that reads the save file finds it, with an empty garage and fresh tuning.
  services::SaveFile& save = services::Storage::Current().Save();
  // An existing file is left alone, even if it lacks one of the two records below.
  if (save.FileExists()) return;
  save.Save(std::string(LocalCarsDataStorage::CarsKey), CarsData{});
  save.Save(std::string(SaveSystem::TuningDataKey), TuningSaveData{});
}

void UserRegistration::OnStart() {
  if (ProfileComplete()) {
    OnCompleteRegistration.Raise(NextScene);
    // Leaving here keeps the stored country and language from being overwritten by the device's
    // defaults.
    return;
  }
  const std::string& deviceLanguage = GetWorld().Device().language;
  for (const DeviceDefaults& defaults : kDeviceDefaults) {
    if (deviceLanguage != defaults.deviceLanguage) continue;
    SetCountry(defaults.country);
    SetLanguage(defaults.language);
    return;
  }
  SetCountry("UZ");
  SetLanguage("UZ");
}

void UserRegistration::SetCountry(const std::string& code) { PlayerPrefsManager::SaveString("country", code); }

void UserRegistration::SetLanguage(const std::string& code) {
  PlayerPrefsManager::SaveString(std::string(LocalizeTextGUI::LanguagePreference), code);
  if (const auto language = LocalizeTextGUI::LanguageOfCode(code)) {
    engine::ui::Localization::Current().SetLanguage(*language);
  }
}

void UserRegistration::Registration() {
  PunchSubmitButton();
  PlayButtonFeedback();
  // A missing input field reads as an empty nickname, so it ends in the error and never completes
  // the profile.
  const std::string nickname = _username ? _username->Text() : std::string();
  if (nickname.empty()) {
    ShowNicknameError();
    return;
  }
  // Flushed with the other preferences at quit.
  PlayerPrefsManager::SaveString("username", nickname);
  OnCompleteRegistration.Raise(NextScene);
}

void UserRegistration::PunchSubmitButton() {
  if (!_sumbitButton) return;
  engine::Transform& button = _sumbitButton->GetTransform();
  // A punch still running is dropped first, so quick presses do not leave two tweens driving the
  // same scale.
  engine::tween::Tweens::Current().Kill(button);
  // The callback runs after the press has returned, so it holds a Ref and tests it: the button may
  // be gone by then.
  engine::tween::ScaleTo(button, kPunchScale, kPunchSeconds).OnComplete([button = engine::Ref<engine::Object>(_sumbitButton)] {
    if (button) engine::tween::ScaleTo(button->GetTransform(), 1.f, kPunchSeconds);
  });
}

void UserRegistration::ShowNicknameError() {
  if (!_nicknameErrorCanvasGroup) return;
  engine::ui::PanelGroup& panel = *_nicknameErrorCanvasGroup;
  // A fade still running on the panel is finished before the new one starts, so the two do not
  // pull its alpha in different directions.
  engine::tween::Tweens::Current().Complete(panel);
  const engine::Ref<engine::ui::PanelGroup> ref(panel);
  // Each press fades out on its own, two seconds after its own fade-in.
  engine::tween::FadeTo(panel, 1.f, kErrorFadeSeconds).OnComplete([ref] {
    engine::tween::DelayedCall(
        kErrorShownSeconds,
        [ref] {
          // About 2.3 seconds after the press, if nothing cuts the fade-in short: 0.3 for the
          // fade-in and 2 for the delay.
          if (ref) engine::tween::FadeTo(*ref, 0.f, kErrorFadeSeconds);
        },
        true);
  });
}

}  // namespace game
