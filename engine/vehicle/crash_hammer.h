#pragma once

#include "engine/core/component.h"

namespace engine::vehicle {

// Marks an obstacle that smashes into cars (the arena's swinging hammers). Cars' own handlers
// decide what a hit does.
class CrashHammer : public Component {};

}  // namespace engine::vehicle
