#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Object;
namespace ui {
class Image;
}
}  // namespace engine

namespace game {

// The header's partner links: each button opens its partner's address with the device.
class PartnersManager : public engine::Component {
 public:
  void ToUrl(const std::string& url);

  engine::Ref<engine::ui::Image> _back;
  engine::Ref<engine::Object> ru;
  engine::Ref<engine::Object> uz;
};

}  // namespace game
