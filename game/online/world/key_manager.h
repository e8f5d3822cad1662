#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Object;
}

namespace game {

// Hides at the scene's first frame the keys this phone already holds.
class KeyManager : public engine::Component {
 public:
  engine::Ref<engine::Object> key1;
  engine::Ref<engine::Object> key2;
  engine::Ref<engine::Object> key3;
  engine::Ref<engine::Object> key4;
  engine::Ref<engine::Object> key5;
  engine::Ref<engine::Object> key6;

 protected:
  void OnStart() override;
};

}  // namespace game
