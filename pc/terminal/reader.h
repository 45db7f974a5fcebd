// The terminal's input as the host delivers it, read and typed as keys: on a
// POSIX terminal the bytes of its input decoded, on the Windows console its
// key records. Ctrl-C pressed twice within a second ends the run (typing.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace pc::terminal {

// How long an Esc waits for the rest of an escape sequence before it counts
// as the Esc key, unless PC_ESCDELAY says otherwise (a terminal's bytes only:
// the Windows console tells the Esc key as a key).
inline constexpr int kDefaultEscDelayMs = 50;

class Reader {
 public:
  static constexpr std::uint64_t kNever = ~std::uint64_t{0};

  // `term` names the terminal's type (TERM), for a decoder of its bytes.
  Reader(const char* term, int escDelayMs);
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Reads what has come (`look`: it may hold something) and types its keys at
  // `now`; lets go of what was held back past its delay (a lone Esc).
  void Take(bool look, std::uint64_t now);
  // The bytes read from a terminal go to `sift` instead of being typed, for
  // the terminal's answers to be taken out of them; it types the rest with
  // Type(). The Windows console's key records are typed as they are.
  void Sift(std::function<void(std::string_view bytes, std::uint64_t now)> sift);
  // Types a terminal's bytes as keys at `now`.
  void Type(std::string_view bytes, std::uint64_t now);
  // When what is held back is let go; kNever when nothing is.
  std::uint64_t Deadline() const;
  // Reads what has come while the program cannot be seen: its keys dropped.
  // Whether a Ctrl-C was among them.
  bool Drop();

 private:
  struct Host;
  std::unique_ptr<Host> host_;
};

}  // namespace pc::terminal
