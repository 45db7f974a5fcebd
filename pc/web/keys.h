// The PC keys that a page's keyboard events stand for.
#pragma once

#include <optional>
#include <string_view>

#include "pc/keyboard.h"

namespace pc::web {

// The modifiers of a keyboard event, as the page hands them over.
inline constexpr int kShift = 1, kCtrl = 2, kAlt = 4, kAltGraph = 8;

// The key that a keydown event gives the BIOS, from the event's key (what it
// types or names: "a", "Enter", "ArrowUp", "F5"), its code (the key's place:
// "KeyA") and its modifiers. A character the event types goes through code
// page 437 (what the code page lacks types nothing); Ctrl with a letter gives
// 01h..1Ah and Alt with a letter the letter's scan code, by the key's place
// so that any layout gives them; the cursor block and the function keys are
// extended keys (00h and a scan code).
std::optional<keyboard::Key> KeyForEvent(std::string_view key, std::string_view code, int modifiers);

}  // namespace pc::web
