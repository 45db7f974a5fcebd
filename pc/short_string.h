// The run time's length-prefixed string: at most Max single-byte characters
// (code page 437). Assigning a longer value keeps its first Max characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pc {

template <std::size_t Max = 255>
class ShortString {
  static_assert(Max >= 1 && Max <= 255);

 public:
  static constexpr std::size_t kMax = Max;

  ShortString() = default;
  ShortString(std::string_view text) : text_(text.substr(0, Max)) {}  // NOLINT: implicit like the language's
  ShortString(const char* text) : ShortString(std::string_view(text)) {}  // NOLINT
  template <std::size_t Other>
  ShortString(const ShortString<Other>& other) : ShortString(other.view()) {}  // NOLINT

  ShortString& operator=(std::string_view text) {
    text_.assign(text.substr(0, Max));
    return *this;
  }
  ShortString& operator=(const char* text) { return *this = std::string_view(text); }
  template <std::size_t Other>
  ShortString& operator=(const ShortString<Other>& other) {
    return *this = other.view();
  }

  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  // 0-based access; the language's s[k] is s[k - 1] here.
  char operator[](std::size_t i) const { return text_[i]; }
  char& operator[](std::size_t i) { return text_[i]; }

  std::string_view view() const { return text_; }
  const std::string& str() const { return text_; }
  operator std::string_view() const { return text_; }  // NOLINT

  // Appends, keeping at most Max characters.
  ShortString& operator+=(std::string_view more) {
    text_.append(more.substr(0, Max - text_.size()));
    return *this;
  }
  ShortString& operator+=(char ch) {
    if (text_.size() < Max) text_.push_back(ch);
    return *this;
  }

  friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }

 private:
  std::string text_;
};

}  // namespace pc
