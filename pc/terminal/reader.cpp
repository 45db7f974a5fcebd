// The reader on a POSIX terminal: its input read without waiting (the
// terminal is in raw mode with VMIN 0) and decoded by Input.
#include "pc/terminal/reader.h"

#include <unistd.h>

#include <string>
#include <string_view>
#include <utility>

#include "pc/terminal/input.h"

namespace pc::terminal {

struct Reader::Host {
  Host(const char* term, int escDelayMs) : input(term, escDelayMs) {}
  Input input;
  // Empty until Sift() sets it; from then on Take hands its bytes here, and input gets only what
  // comes through Type().
  std::function<void(std::string_view, std::uint64_t)> sift;
};

Reader::Reader(const char* term, int escDelayMs) : host_(std::make_unique<Host>(term, escDelayMs)) {}

Reader::~Reader() = default;

void Reader::Take(bool look, std::uint64_t now) {
  char buf[4096];
  while (look) {
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) break;
    const std::string_view bytes(buf, static_cast<std::size_t>(n));
    if (host_->sift) {
      host_->sift(bytes, now);
    } else {
      host_->input.Feed(bytes, now);
    }
    // A read that leaves room in the buffer has emptied the input; exactly 4096 bytes mean another
    // round.
    if (static_cast<std::size_t>(n) < sizeof buf) break;
  }
  // Runs even when look is false, and after the new bytes are in, so the rest of a sequence is fed
  // before its held Esc can expire.
  host_->input.Expire(now);
}

void Reader::Sift(std::function<void(std::string_view, std::uint64_t)> sift) { host_->sift = std::move(sift); }

void Reader::Type(std::string_view bytes, std::uint64_t now) { host_->input.Feed(bytes, now); }

std::uint64_t Reader::Deadline() const { return host_->input.Deadline(); }

bool Reader::Drop() {
  char buf[256];
  ssize_t n;
  std::string read;
  while ((n = ::read(STDIN_FILENO, buf, sizeof buf)) > 0) read.append(buf, static_cast<std::size_t>(n));
  // Judged in one piece, past any sift, so a sequence split between two reads is whole again.
  return host_->input.Dropped(read);
}

}  // namespace pc::terminal
