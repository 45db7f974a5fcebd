// The key script of the headless backend (syntax in headless.h).
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <string>

#include "pc/cp437.h"
#include "pc/headless/headless.h"

namespace pc::headless {
namespace {

// Turns script text into a flat list of keys and snapshots, each stamped with the virtual time in
// force where it stands. ParseScript makes a single pass: plain characters go through code page
// 437, and angle brackets are tried as a time, a snapshot, a hex code and last a named key. Any
// fault leaves as a ScriptError thrown by Fail, whose byte offset Excerpt can turn into a
// quotation for the message.
std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Built on first use and then shared. The names are in lower case because the parser looks them up
// through Lower, so a new entry must be too. A key holds a character and a scan code; the extended
// keys have character 0.
const std::map<std::string, keyboard::Key>& NamedKeys() {
  static const std::map<std::string, keyboard::Key> keys = [] {
    std::map<std::string, keyboard::Key> k = {
        {"enter", {keyboard::kEnter, 0}}, {"esc", {keyboard::kEsc, 0}}, {"tab", {keyboard::kTab, 0}},
        {"backspace", {keyboard::kBackspace, 0}}, {"space", {keyboard::kSpace, 0}}, {"lt", {'<', 0}},
        {"up", {0, keyboard::kUp}},  {"down", {0, keyboard::kDown}}, {"left", {0, keyboard::kLeft}},
        {"right", {0, keyboard::kRight}}, {"home", {0, keyboard::kHome}}, {"end", {0, keyboard::kEnd}},
        {"ins", {0, keyboard::kIns}}, {"del", {0, keyboard::kDel}}, {"pgup", {0, keyboard::kPgUp}},
        {"pgdn", {0, keyboard::kPgDn}}, {"ctrl-left", {0, keyboard::kCtrlLeft}},
        {"ctrl-right", {0, keyboard::kCtrlRight}}, {"f11", {0, keyboard::kF11}}, {"f12", {0, keyboard::kF12}},
    };
    // F1 to F10 get their codes from FunctionKey; F11 and F12 are listed above instead.
    for (int f = 1; f <= 10; ++f) k["f" + std::to_string(f)] = {0, keyboard::FunctionKey(f)};
    return k;
  }();
  return keys;
}

// Keys come at most an hour of virtual time into a run: far beyond any
// scripted run, while a time beyond it would have the loader step its
// frames for hours or for ever.
constexpr std::uint64_t kLatestTime = 3600ull * 1000000;
constexpr const char* kRangeText = "is out of range (at most an hour: 3600s)";

// Never returns, so callers need no fallback value after it.
[[noreturn]] void Fail(std::size_t at, const std::string& what) {
  throw ScriptError{"key script, at byte " + std::to_string(at) + ": " + what, at};
}

int Hex(std::string_view digits, std::size_t at) {
  // The length is tested first, so digits[0] and digits[1] exist when they are read. "1B" gives
  // 27.
  if (digits.size() != 2 || !std::isxdigit(static_cast<unsigned char>(digits[0])) ||
      !std::isxdigit(static_cast<unsigned char>(digits[1])))
    Fail(at, "expected two hex digits in <" + std::string(digits) + ">");
  return static_cast<int>(std::strtol(std::string(digits).c_str(), nullptr, 16));
}

// "2.5s", "175ms" -> microseconds, at most kLatestTime.
std::uint64_t Duration(std::string_view text, std::size_t at) {
  // Walks back over the letters at the end: "2.5s" splits into "2.5" and "s", and "1e3ms" into
  // "1e3" and "ms", since the 3 stops the walk before the exponent.
  std::size_t unit = text.size();
  while (unit > 0 && std::isalpha(static_cast<unsigned char>(text[unit - 1]))) --unit;
  const std::string number(text.substr(0, unit));
  const std::string suffix = Lower(text.substr(unit));
  // Digits with a decimal point and an exponent at most: no sign, no blanks,
  // no "inf" or "nan".
  const bool digits = !number.empty() && std::isdigit(static_cast<unsigned char>(number[0])) &&
                      number.find_first_not_of("0123456789.eE+-") == std::string::npos;
  char* end = nullptr;
  const double value = digits ? std::strtod(number.c_str(), &end) : 0;
  // strtod must use up the whole number: "1.2.3" passes the character test, but parsing stops
  // after "1.2" and it is refused.
  if (!digits || end != number.c_str() + number.size())
    Fail(at, "bad time \"" + std::string(text) + "\" (write e.g. 2.5s or 175ms)");
  double micros = 0;
  if (suffix == "s") {
    micros = value * 1e6;
  } else if (suffix == "ms") {
    micros = value * 1e3;
  } else {
    Fail(at, "bad time unit in \"" + std::string(text) + "\" (use s or ms)");
  }
  // Checked while still a double, because converting a value too large for the integer would be
  // undefined. An overflow such as "1e999s" becomes infinity and fails here.
  if (!(micros <= static_cast<double>(kLatestTime))) Fail(at, "time \"" + std::string(text) + "\" " + kRangeText);
  // Rounds to the nearest microsecond: 0.7 becomes 1, 0.4 becomes 0.
  return static_cast<std::uint64_t>(micros + 0.5);
}

}  // namespace

std::vector<ScriptItem> ParseScript(std::string_view script) {
  std::vector<ScriptItem> items;
  // Items take the time current when they are added, so keys before the first time directive are
  // due at 0.
  std::uint64_t time = 0;
  const auto key = [&](keyboard::Key k) { items.push_back({ScriptItem::Kind::kKey, k, time, {}}); };
  std::size_t i = 0;
  while (i < script.size()) {
    const char ch = script[i];
    if (ch == '\n' || ch == '\r' || ch == '\t') {
      ++i;
      continue;
    }
    if (ch != '<') {
      const cp437::Utf8Char c = cp437::DecodeUtf8(script.substr(i));
      if (c.length == 0) Fail(i, c.truncated ? "truncated UTF-8" : "not UTF-8");
      // Keeps the start of the character for the message, as i moves past it before the mapping is
      // checked.
      const std::size_t at = i;
      i += c.length;
      const int b = cp437::FromUnicode(c.code);
      if (b < 0) Fail(at, "a character that code page 437 cannot type");
      key({static_cast<std::uint8_t>(b), 0});
      continue;
    }
    // The first '>' closes the bracket, so no name inside can contain one.
    const std::size_t close = script.find('>', i);
    if (close == std::string_view::npos) Fail(i, "a '<' without '>' (type a '<' as <lt>)");
    const std::string_view body = script.substr(i + 1, close - i - 1);
    // Only the matching ignores case; body keeps the spelling for snapshot names and messages.
    const std::string name = Lower(body);
    if (!name.empty() && (name[0] == '@' || name[0] == '+')) {
      const std::uint64_t d = Duration(body.substr(1), i);
      // '@' sets the time and '+' moves it on: after <@2s>a<+175ms>b, a is due at 2000000 and b at
      // 2175000.
      time = name[0] == '@' ? d : time + d;
      // Duration limits each step, not their sum, so the total is checked again. Both terms are at
      // most an hour, so the addition cannot overflow.
      if (time > kLatestTime) Fail(i, std::string("the time this reaches ") + kRangeText);
    } else if (name.rfind("snap ", 0) == 0 && body.size() > 5) {
      // Skips the five bytes of "snap ". A bare <snap > does not reach this branch and ends as an
      // unknown key.
      const std::string snapName(body.substr(5));
      if (snapName.find_first_of("/\\") != std::string::npos) Fail(i, "a snapshot name must not hold a path");
      if (snapName.size() > kMaxSnapshotName)
        Fail(i, "a snapshot name of " + std::to_string(snapName.size()) + " bytes (at most " +
                    std::to_string(kMaxSnapshotName) + ")");
      items.push_back({ScriptItem::Kind::kSnapshot, {}, time, snapName});
    } else if (name.size() == 3 && (name[0] == 'x' || name[0] == 's')) {
      // Tried before the named keys, so a three-letter name starting with x or s could never be
      // found in the table; none there does.
      const int value = Hex(body.substr(1), i);
      key(name[0] == 'x' ? keyboard::Key{static_cast<std::uint8_t>(value), 0}
                         : keyboard::Key{0, static_cast<std::uint8_t>(value)});
    } else if (const auto found = NamedKeys().find(name); found != NamedKeys().end()) {
      key(found->second);
    } else {
      Fail(i, "unknown key <" + std::string(body) + ">");
    }
    i = close + 1;
  }
  return items;
}

std::string Excerpt(std::string_view script, std::size_t at) {
  constexpr std::size_t kBefore = 24, kAfter = 36;
  // An offset past the end would make substr-like arithmetic below run outside the script.
  at = std::min(at, script.size());
  // Cut between characters, never inside one's UTF-8 bytes.
  const auto boundary = [&](std::size_t i) {
    while (i > 0 && i < script.size() && (static_cast<unsigned char>(script[i]) & 0xC0) == 0x80) --i;
    return i;
  };
  // The comparison keeps the unsigned subtraction from wrapping near the start. For a fault at
  // byte 50 of 100 the excerpt covers bytes 26 to 85, with dots at both ends.
  const std::size_t first = boundary(at > kBefore ? at - kBefore : 0);
  const std::size_t last = boundary(std::min(script.size(), at + kAfter));
  std::string out = first > 0 ? "..." : "";
  for (std::size_t i = first; i < last; ++i) {
    const unsigned char c = static_cast<unsigned char>(script[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      static const char kHex[] = "0123456789ABCDEF";
      // High nibble, then low: byte 1Bh is written as \x1B. Bytes from 80h up are not control
      // characters here and pass through, which keeps UTF-8 intact.
      out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
    } else {
      out += static_cast<char>(c);
    }
  }
  if (last < script.size()) out += "...";
  return out;
}

}  // namespace pc::headless
