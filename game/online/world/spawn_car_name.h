#pragma once

#include <string>

namespace game {

// The car the player drives into a city: "selectedCar", else the current car, else
// "DefaultCar", and "DefaultCar" too for a name no template has (the warning starts with `tag`).
[[nodiscard]] std::string ResolveCarTemplateName(const std::string& tag);

}  // namespace game
