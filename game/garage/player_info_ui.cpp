/*
 * Fills the nickname field and the flag from the stored preferences, which hold the state these
 * methods share. A confirmed rename writes the name and a marker key there; later calls test only
 * whether that key exists, not its value. The account manager hears of the new name after the
 * preferences have been written.
 */
#include "game/garage/player_info_ui.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text_label.h"
#include "engine/ui/unicode_class.h"
#include "game/core/account_manager.h"
#include "game/core/button_feedback.h"
#include "services/storage/storage.h"

namespace game {

namespace {

services::Preferences& Prefs(engine::World& world) { return services::Storage::Of(world).Prefs(); }

}  // namespace

void PlayerInfoUI::OnStart() {
  const services::Preferences& prefs = Prefs(GetWorld());
  if (_inputFiled) _inputFiled->SetTextWithoutNotify(prefs.GetString(UsernameKey, ""));
  if (_flag) _flag->SetSprite(FlagFor(prefs.GetString(CountryKey, "US")));
  if (_userId) _userId->SetText("");
}

// Codes must match exactly, in upper case. "US", the default at start, and an unlisted code such
// as "DE" both fall through to _flagEng. The result refers to a member, so it must not outlive
// this component.
const std::string& PlayerInfoUI::FlagFor(const std::string& country) const {
  if (country == "RU") return _flagRu;
  if (country == "UZ") return _flagUz;
  if (country == "TR") return _flagTr;
  if (country == "BR") return _flagBr;
  return _flagEng;
}

void PlayerInfoUI::ChangeName() {
  services::Preferences& prefs = Prefs(GetWorld());
  // The field's lock is only what the player sees; the one rename is kept here.
  if (prefs.HasKey(UsernameChangeKey)) {
    engine::LogWarning("[PlayerInfoUI] Rename refused: the nickname was changed once already");
    return;
  }
  if (!_inputFiled) return;
  const std::string text = _inputFiled->Text();
  // Leaves before the marker is written, so a blank name does not use up the rename.
  if (engine::ui::IsBlank(text)) return;
  prefs.SetString(UsernameKey, text);
  prefs.SetInt(UsernameChangeKey, 1);
  // Both together: a killed process neither loses the rename nor grants a second one.
  prefs.Save();
  if (_changeNamePanel) _changeNamePanel->SetActive(false);
  if (_accountManager) _accountManager->UpdateName(text);
}

void PlayerInfoUI::CheckChangeName() {
  if (_inputFiled && Prefs(GetWorld()).HasKey(UsernameChangeKey)) _inputFiled->SetInteractable(false);
}

void PlayerInfoUI::OpenPanel() {
  if (_changeNamePanel) _changeNamePanel->SetActive(true);
}

void PlayerInfoUI::ClosePanel() {
  // Resets the text only; the panel is not deactivated here.
  if (_inputFiled) _inputFiled->SetTextWithoutNotify(Prefs(GetWorld()).GetString(UsernameKey, ""));
}

void PlayerInfoUI::OnRatingButtonClick() {
  PlayButtonFeedback();
  if (_leaderBoard) _leaderBoard->SetActive(true);
  if (_accountManager) _accountManager->ShowLeaderboard();
}

}  // namespace game
