#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/color.h"

namespace game {

// Colours as the look preferences and the appearance string keep them.

// "#RRGGBB" (alpha 1) or "#RRGGBBAA", hex digits in either case; none for anything else.
[[nodiscard]] std::optional<engine::Color> ParseHtmlColor(std::string_view text);
// Six upper-case hex digits RRGGBB, each channel rounded to 8 bits; alpha dropped.
[[nodiscard]] std::string ToHtmlStringRGB(const engine::Color& color);

}  // namespace game
