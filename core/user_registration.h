#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/static_event.h"

namespace game {

// The first-run profile: nickname, country and language.
class UserRegistration : public engine::Component {
 public:
  // The profile is complete; carries the scene to go to.
  static inline const engine::StaticEvent<const std::string&> OnCompleteRegistration;
};

}  // namespace game
