#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_event.h"

namespace engine {
class Object;
}
namespace engine::ui {
class Image;
class Toggle;
}  // namespace engine::ui

namespace game {

// The animated on/off switch of the pause panel. Its toggle holds the value; a person's change
// moves the handle over _timeToMove and raises Click, while SetState only shows a value. The
// sound switch also pauses or resumes all game audio and stores "SoundEnabled"; the vibration
// switch only shows its state.
class SwitchButton : public engine::Component {
 public:
  static constexpr const char* SoundEnabledPref = "SoundEnabled";

  engine::Ref<engine::Object> _uiHandleRectTransform;
  float _timeToChangeColor = 0.2F;
  float _timeToMove = 0.2F;
  engine::Ref<engine::ui::Image> _backgroundImage;
  std::string _backOffSprite;
  std::string _backOnSprite;
  engine::Ref<engine::ui::Image> _handleImage;
  std::string _handleOffSprite;
  std::string _handleOnSprite;
  engine::Ref<engine::ui::Toggle> _toggle;
  // Whether this switch is the sound's: only that one touches the audio and "SoundEnabled".
  bool _storesSoundState = true;

  // Raised after a person's change.
  engine::ui::UiEvent<> Click;

  void SetState(bool on);
  // The toggle's value changed: the person's path.
  void ChangeState();
  void SetOnState();
  void SetOffState();

  [[nodiscard]] const glm::vec2& HandlePosition() const { return _handlePosition; }

 protected:
  void OnCreate() override;

 private:
  void ShowPictures(bool on);
  void PlaceHandle(bool on, bool animate);
  void StoreSound(bool on);

  glm::vec2 _handlePosition{0.F};
};

}  // namespace game
