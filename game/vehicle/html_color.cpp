/*
 * Converts colours to and from hex text; the written form has no "#", so it must be added before
 * the text is parsed again.
 */
#include "game/vehicle/html_color.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/vehicle/vehicle_customization_store.h"

namespace game {

namespace {

// Clamping first keeps each channel to two hex digits; 0.5 becomes 128, written as 80.
int Channel(float value) { return static_cast<int>(std::lround(std::clamp(value, 0.F, 1.F) * 255.F)); }

}  // namespace

std::optional<engine::Color> ParseHtmlColor(std::string_view text) {
  // The store's form, with the "#" required.
  if (text.empty() || text.front() != '#') return std::nullopt;
  return engine::vehicle::VehicleCustomizationStore::ParseColor(std::string(text));
}

std::string ToHtmlStringRGB(const engine::Color& color) {
  return fmt::format("{:02X}{:02X}{:02X}", Channel(color.r), Channel(color.g), Channel(color.b));
}

}  // namespace game
