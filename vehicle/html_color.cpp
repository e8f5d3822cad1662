/*
 * Converts between "#RRGGBB" or "#RRGGBBAA" text and float colours, answering other input with
 * nullopt, never a half-filled colour.
 */
#include "vehicle/html_color.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace game {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Rounds to the nearest step, so 0.5 becomes 127.5 and then 128; truncating could lose a step on a
// parsed value.
int Channel(float value) { return static_cast<int>(std::lround(std::clamp(value, 0.F, 1.F) * 255.F)); }

}  // namespace

std::optional<engine::Color> ParseHtmlColor(std::string_view text) {
  if (text.empty() || text.front() != '#') return std::nullopt;
  text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  // Alpha starts at 1 and stays there for six digits; with eight, the fourth pair overwrites it.
  engine::Color color{0, 0, 0, 1};
  for (std::size_t channel = 0; channel * 2 < text.size(); ++channel) {
    const int high = HexDigit(text[channel * 2]);
    const int low = HexDigit(text[channel * 2 + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // For "80" this is 8 * 16 + 0 = 128, or about 0.502.
    color[static_cast<int>(channel)] = static_cast<float>(high * 16 + low) / 255.F;
  }
  return color;
}

std::string ToHtmlStringRGB(const engine::Color& color) {
  return fmt::format("{:02X}{:02X}{:02X}", Channel(color.r), Channel(color.g), Channel(color.b));
}

}  // namespace game
