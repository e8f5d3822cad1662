#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::render {
class SpriteRenderer;
}

namespace game {

// A car's minimap marker; the garage shows no mask under it.
class MiniMapMarker : public engine::Component {
 public:
  engine::Ref<engine::render::SpriteRenderer> _maskSprite;

 protected:
  void OnStart() override;
};

}  // namespace game
