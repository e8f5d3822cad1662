#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Object;
namespace ui {
class Button;
}
}  // namespace engine

namespace game {

// A notice for what is still being built, with a link to the game's messenger channel. It sits
// beside its panel, so hiding the panel leaves the buttons' handlers in place.
class StillDevelopmentPanel : public engine::Component {
 public:
  void OnFollowButtonClick();
  void OnCloseButtonClick();

  engine::Ref<engine::Object> _panel;
  engine::Ref<engine::ui::Button> _followButton;
  engine::Ref<engine::ui::Button> _closeButton;
  // The messenger channel's address.
  std::string _channelUrl;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
