// Test helpers: reading the colour text page, and a backend that records the
// machine's state at every wait (each delay and each key read).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pc/console.h"
#include "pc/headless/headless.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/ports.h"

namespace textui_test {

inline std::size_t CellOffset(int column, int row) { return 2 * static_cast<std::size_t>(80 * (row - 1) + column - 1); }

inline std::string TextOf(const std::uint8_t* page, int column, int row, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>(page[CellOffset(column, row) + 2 * i]);
  return text;
}
inline std::uint8_t AttrOf(const std::uint8_t* page, int column, int row) { return page[CellOffset(column, row) + 1]; }

inline std::string TextAt(int column, int row, int count) { return TextOf(pc::ColourTextPage(), column, row, count); }
inline std::uint8_t AttrAt(int column, int row) { return AttrOf(pc::ColourTextPage(), column, row); }

// True when the `count` cells from (column, row) all carry attr.
inline bool AllAttrs(int column, int row, int count, std::uint8_t attr) {
  for (int i = 0; i < count; ++i) {
    if (AttrAt(column + i, row) != attr) return false;
  }
  return true;
}

inline std::vector<std::uint8_t> PageCopy() {
  return {pc::ColourTextPage(), pc::ColourTextPage() + pc::kTextPageBytes};
}

// The machine as it was at one wait.
struct Step {
  bool forKey = false;             // a key read (else a delay)
  std::uint64_t micros = 0;        // how long the delay was
  std::array<std::uint8_t, pc::kTextPageBytes> page{};
  std::array<std::uint8_t, 768> dac{};
  std::uint8_t attr = 0;           // the console attribute
  int x = 0, y = 0;                // the cursor

  std::string Text(int column, int row, int count) const { return TextOf(page.data(), column, row, count); }
  std::uint8_t Attr(int column, int row) const { return AttrOf(page.data(), column, row); }
};

inline std::vector<Step> Steps;

// Virtual time; keys from a script are handed over one at a time, each when
// the program waits for a key, so that every key read is a Step. A program
// that waits for a key after the last ends as the headless machine does.
// `keyAfterDelays`: the first key is typed at once after that many delays
// (0: typed when a key is first read).
class RecordingBackend : public pc::Backend {
 public:
  RecordingBackend(std::string_view script, std::size_t keyAfterDelays) : keyAfterDelays_(keyAfterDelays) {
    for (const auto& item : pc::headless::ParseScript(script)) {
      if (item.kind == pc::headless::ScriptItem::Kind::kKey) keys_.push_back(item.key);
    }
  }
  void Start() override {}
  void Stop() override {}
  std::uint64_t Now() override { return now_; }
  void Poll() override {}
  void WaitUntil(std::uint64_t t, bool wakeOnKey) override {
    const bool forKey = wakeOnKey && t == std::numeric_limits<std::uint64_t>::max();
    Record(forKey, forKey ? 0 : t - now_);
    if (forKey) {
      if (keys_.empty()) throw pc::ProgramEnd{3, "recorder: no key left"};
      TypeNext();
      return;
    }
    now_ = t;
    if (keyAfterDelays_ != 0 && ++delays_ == keyAfterDelays_ && !keys_.empty()) TypeNext();
  }

 private:
  void TypeNext() {
    pc::keyboard::Push(keys_.front());
    keys_.pop_front();
  }
  static void Record(bool forKey, std::uint64_t micros) {
    Step step;
    step.forKey = forKey;
    step.micros = micros;
    std::copy(pc::ColourTextPage(), pc::ColourTextPage() + pc::kTextPageBytes, step.page.begin());
    std::copy(pc::Dac(), pc::Dac() + 768, step.dac.begin());
    step.attr = pc::console::TextAttr();
    step.x = pc::console::WhereX();
    step.y = pc::console::WhereY();
    Steps.push_back(step);
  }

  std::deque<pc::keyboard::Key> keys_;
  std::uint64_t now_ = 0;
  std::size_t keyAfterDelays_ = 0;
  std::size_t delays_ = 0;
};

// Power-on state with the recorder in place of the headless backend.
inline void StartRecording(std::string_view script = {}, std::size_t keyAfterDelays = 0) {
  Steps.clear();
  pc::Reset(std::make_unique<RecordingBackend>(script, keyAfterDelays));
}

// The steps of one kind, in order.
inline std::vector<Step> Delays() {
  std::vector<Step> out;
  for (const Step& s : Steps) {
    if (!s.forKey) out.push_back(s);
  }
  return out;
}
inline std::vector<Step> KeyReads() {
  std::vector<Step> out;
  for (const Step& s : Steps) {
    if (s.forKey) out.push_back(s);
  }
  return out;
}

}  // namespace textui_test
