#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Object;
}

namespace game {

// The garage header: the nickname and partners panels step aside while tuning mode is on.
class HeaderCanvas : public engine::Component {
 public:
  engine::Ref<engine::Object> _nicknamePanel;
  engine::Ref<engine::Object> _moneyPanel;
  engine::Ref<engine::Object> _partnersPanel;

  void OnEnterTuning();
  void OnExitTuning();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
