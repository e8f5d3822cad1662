#pragma once

#include "engine/core/component.h"

namespace game {

// Marks a main-menu object; no fields, no behaviour.
class ShopCanvas : public engine::Component {};

}  // namespace game
