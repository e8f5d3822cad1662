#pragma once

#include "engine/core/component.h"

namespace game {

// Marks a main-menu object; no fields, no behaviour.
class MMenuMng : public engine::Component {};

}  // namespace game
