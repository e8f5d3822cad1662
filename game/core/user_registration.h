#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/static_event.h"

namespace engine {
class Object;
namespace ui {
class InputField;
class PanelGroup;
}  // namespace ui
}  // namespace engine

namespace game {

// The first-run profile form: asks for a nickname once; country and language come from the
// device. A complete profile sends the game straight on to the garage.
class UserRegistration : public engine::Component {
 public:
  // The profile is complete; carries the scene to go to.
  static inline const engine::StaticEvent<const std::string&> OnCompleteRegistration;
  static constexpr const char* NextScene = "Main";

  // Set with the scene.
  engine::Ref<engine::ui::InputField> _username;
  engine::Ref<engine::Object> _sumbitButton;
  engine::Ref<engine::ui::PanelGroup> _nicknameErrorCanvasGroup;

  void SetCountry(const std::string& code);
  // A code of the language table also switches the texts; any other is only stored.
  void SetLanguage(const std::string& code);
  // The submit button.
  void Registration();

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  void PunchSubmitButton();
  void ShowNicknameError();
};

}  // namespace game
