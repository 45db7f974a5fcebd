// Flashing and scrolling text, written through the console.
#pragma once

#include <cstdint>
#include <string_view>

namespace textui {

void FlashText(std::string_view text, std::uint8_t column, std::uint8_t row, bool fadeOut);
void Marquee(std::int16_t column, std::int16_t row, std::int16_t width, std::string_view text,
             std::uint16_t delayMs, bool bounce, bool framed);

}  // namespace textui
