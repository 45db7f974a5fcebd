#include "textui/screen_slots.h"

#include <algorithm>

#include "pc/console.h"
#include "pc/memory.h"
#include "pc/ports.h"

namespace textui {

std::array<FadeEntry, 64> FadeTable{};

namespace {

struct ScreenSlot {
  std::array<std::uint8_t, pc::kTextPageBytes> image{};
  std::uint8_t column = 0, row = 0;
};
std::array<ScreenSlot, 4> Slots;

constexpr int kFadeEntries = 64;
constexpr int kTopLevel = 63;
constexpr unsigned kFadeOutStepMs = 15;
constexpr unsigned kFadeInStepMs = 20;

// Slots are numbered 1 to 4; any other number names no slot and is ignored.
ScreenSlot* SlotNumbered(std::uint8_t slot) {
  if (slot < 1 || slot > Slots.size()) return nullptr;
  return &Slots[slot - 1];
}

}  // namespace

void SaveScreen(std::uint8_t slot) {
  ScreenSlot* saved = SlotNumbered(slot);
  if (saved == nullptr) return;
  saved->column = static_cast<std::uint8_t>(pc::console::WhereX());
  saved->row = static_cast<std::uint8_t>(pc::console::WhereY());
  // Always the colour page: the screen shows write there whatever the adapter.
  const std::uint8_t* page = pc::ColourTextPage();
  std::copy(page, page + pc::kTextPageBytes, saved->image.begin());
}

void RestoreScreen(std::uint8_t slot) {
  const ScreenSlot* saved = SlotNumbered(slot);
  if (saved == nullptr) return;
  std::copy(saved->image.begin(), saved->image.end(), pc::ColourTextPage());
  pc::console::GotoXY(saved->column, saved->row);
}

void SetFadeLevel(std::uint8_t level) {
  for (int i = 0; i < kFadeEntries; ++i) {
    const FadeEntry& entry = FadeTable[static_cast<std::size_t>(i)];
    // At most 63 x 63: fits the 16 bits the scaling was done in.
    const auto scale = [level](std::uint8_t value) {
      return static_cast<std::uint8_t>(static_cast<std::uint16_t>(value * level) / kTopLevel);
    };
    pc::Out(pc::kDacWriteIndex, static_cast<std::uint8_t>(i));
    pc::Out(pc::kDacData, scale(entry.red));
    pc::Out(pc::kDacData, scale(entry.green));
    pc::Out(pc::kDacData, scale(entry.blue));
  }
}

void FadeOut() {
  for (int i = 0; i < kFadeEntries; ++i) {
    FadeEntry& entry = FadeTable[static_cast<std::size_t>(i)];
    pc::Out(pc::kDacReadIndex, static_cast<std::uint8_t>(i));
    entry.red = pc::In(pc::kDacData);
    entry.green = pc::In(pc::kDacData);
    entry.blue = pc::In(pc::kDacData);
  }
  for (int level = kTopLevel; level >= 0; --level) {
    SetFadeLevel(static_cast<std::uint8_t>(level));
    pc::console::Delay(kFadeOutStepMs);
  }
}

void FadeIn() {
  for (int level = 0; level <= kTopLevel; ++level) {
    SetFadeLevel(static_cast<std::uint8_t>(level));
    pc::console::Delay(kFadeInStepMs);
  }
}

}  // namespace textui
