// The answers recognised: CSI ? ... c (device attributes), CSI ? ... S
// (sixel limits), CSI 4 ; H ; W t (window pixels), APC G ... ST (kitty).
// Anything else that starts with Esc is passed on as keys.
#include "pc/terminal/capabilities.h"

#include <cstring>
#include <vector>

namespace pc::terminal {
namespace {

// The id the kitty query uses, to know its answer.
constexpr std::string_view kKittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view kKittyAnswer = "i=31;";
// Longer than any answer: no answer, whatever the bytes after it.
constexpr std::size_t kLongest = 256;

enum class Match { kIncomplete, kNotAnswer, kAnswer };

// Whether `s`, which starts with Esc, starts with an answer; its length if so.
Match Answer(std::string_view s, std::size_t& length) {
  if (s.size() < 2) return Match::kIncomplete;
  if (s[1] == '_') {
    if (s.size() < 3) return Match::kIncomplete;
    if (s[2] != 'G') return Match::kNotAnswer;
    const std::size_t end = s.find("\x1b\\", 3);
    if (end == std::string_view::npos) return s.size() > kLongest ? Match::kNotAnswer : Match::kIncomplete;
    length = end + 2;
    return Match::kAnswer;
  }
  if (s[1] != '[') return Match::kNotAnswer;
  std::size_t i = 2;
  const bool private_mark = i < s.size() && s[i] == '?';
  if (private_mark) ++i;
  while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) ++i;
  if (i >= s.size()) return i > kLongest ? Match::kNotAnswer : Match::kIncomplete;
  const char final_byte = s[i];
  length = i + 1;
  if (private_mark && (final_byte == 'c' || final_byte == 'S')) return Match::kAnswer;
  if (!private_mark && final_byte == 't' && s.substr(2, 2) == "4;") return Match::kAnswer;
  return Match::kNotAnswer;
}

// The numbers of a CSI's parameters, an empty one as 0.
std::vector<int> Numbers(std::string_view parameters) {
  std::vector<int> numbers(1, 0);
  for (const char c : parameters) {
    if (c == ';') numbers.push_back(0);
    else if (numbers.back() < 100000) numbers.back() = numbers.back() * 10 + (c - '0');
  }
  return numbers;
}

}  // namespace

std::string CapabilityQueries() {
  std::string queries(kKittyQuery);
  queries += "\x1b[?1;1;0S\x1b[?2;1;0S\x1b[14t\x1b[c";
  return queries;
}

void CapabilityReader::Feed(std::string_view bytes) {
  held_ += bytes;
  std::size_t at = 0;
  while (at < held_.size()) {
    const std::size_t escape = held_.find('\x1b', at);
    if (escape == std::string::npos) {
      keys_.append(held_, at, std::string::npos);
      at = held_.size();
      break;
    }
    keys_.append(held_, at, escape - at);
    std::size_t length = 0;
    const Match match = Answer(std::string_view(held_).substr(escape), length);
    if (match == Match::kIncomplete) {
      at = escape;
      break;
    }
    if (match == Match::kAnswer) {
      Take(std::string_view(held_).substr(escape, length));
      at = escape + length;
    } else {
      keys_ += '\x1b';
      at = escape + 1;
    }
  }
  held_.erase(0, at);
}

void CapabilityReader::Finish() {
  keys_ += held_;
  held_.clear();
}

std::string CapabilityReader::TakeKeys() {
  std::string keys;
  keys.swap(keys_);
  return keys;
}

void CapabilityReader::Take(std::string_view answer) {
  if (answer[1] == '_') {
    const std::string_view body = answer.substr(3, answer.size() - 5);
    if (body.substr(0, kKittyAnswer.size()) == kKittyAnswer && body.substr(kKittyAnswer.size()) == "OK")
      found_.kitty = true;
    return;
  }
  const char final_byte = answer.back();
  if (final_byte == 't') {
    const std::vector<int> n = Numbers(answer.substr(2, answer.size() - 3));
    if (n.size() >= 3) found_.pixel_height = n[1], found_.pixel_width = n[2];
    return;
  }
  const std::vector<int> n = Numbers(answer.substr(3, answer.size() - 4));
  if (final_byte == 'c') {
    found_.device_attributes = true;
    for (std::size_t i = 1; i < n.size(); ++i)
      if (n[i] == 4) found_.sixel = true;
  } else if (n.size() >= 3 && n[1] == 0) {
    // Item 1, colour registers: status, count; item 2, sixel geometry:
    // status, width, height. A status other than 0 says nothing.
    if (n[0] == 1) found_.colour_registers = n[2];
    if (n[0] == 2 && n.size() >= 4) found_.sixel_width = n[2], found_.sixel_height = n[3];
  }
}

bool ThroughMultiplexer(const char* term, const char* tmux) {
  if (tmux && *tmux) return true;
  if (!term) return false;
  return std::strncmp(term, "screen", 6) == 0 || std::strncmp(term, "tmux", 4) == 0;
}

PictureMode ChoosePicture(const Capabilities& c) {
  if (c.kitty) return PictureMode::kKitty;
  if (!c.sixel) return PictureMode::kCells;
  // A terminal that does not say how many registers it has is taken to have
  // the 256 most sixel terminals of today have; those with fewer (a VT340's
  // 16) answer the query.
  if (c.colour_registers != 0 && c.colour_registers < 256) return PictureMode::kCells;
  if (c.sixel_width != 0 && (c.sixel_width < 320 || c.sixel_height < 200)) return PictureMode::kCells;
  return PictureMode::kSixel;
}

}  // namespace pc::terminal
