#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Object;
namespace ui {
class Button;
class Image;
class InputField;
class TextLabel;
}  // namespace ui
}  // namespace engine

namespace game {

class AccountManager;

// The garage's profile panel: the nickname in its own field, the flag of the stored country, one
// rename per installation and the cup leaderboard. The rename panel's opening runs OpenPanel and
// CheckChangeName; its close button ClosePanel.
class PlayerInfoUI : public engine::Component {
 public:
  static constexpr const char* UsernameKey = "username";
  static constexpr const char* CountryKey = "country";
  static constexpr const char* UsernameChangeKey = "usernameChange";

  // Confirms a rename: refused once the one rename is spent, and for a blank name.
  void ChangeName();
  // Locks the field after the one rename.
  void CheckChangeName();
  void OpenPanel();
  // Puts the stored name back, dropping an unconfirmed edit.
  void ClosePanel();
  void OnRatingButtonClick();

  engine::Ref<engine::ui::TextLabel> _nickname;
  engine::Ref<engine::ui::TextLabel> _userId;
  engine::Ref<engine::ui::Image> _flag;
  // Sprite names of the five flag pictures.
  std::string _flagRu;
  std::string _flagUz;
  std::string _flagEng;
  std::string _flagBr;
  std::string _flagTr;
  engine::Ref<engine::ui::InputField> _inputFiled;
  engine::Ref<engine::Object> _changeNamePanel;
  engine::Ref<AccountManager> _accountManager;
  engine::Ref<engine::ui::Button> _ratingButton;
  engine::Ref<engine::Object> _leaderBoard;

 protected:
  void OnStart() override;

 private:
  [[nodiscard]] const std::string& FlagFor(const std::string& country) const;
};

}  // namespace game
