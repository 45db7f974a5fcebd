#include "pc/door/link.h"

#include <chrono>

namespace pc::door {
namespace {

// One read takes at most this much, and one look at most kReadsALook reads:
// a flood is taken a piece at a time.
constexpr std::size_t kReadBytes = 4096;
constexpr int kReadsALook = 16;
// Bytes queued beyond this are a caller who reads nothing: the connection
// counts as gone rather than grow the queue.
constexpr std::size_t kMostPending = 1 << 20;

}  // namespace

Link::Link(std::unique_ptr<Channel> channel, Protocol protocol) : channel_(std::move(channel)) {
  if (protocol == Protocol::kTelnet) telnet_ = std::make_unique<Telnet>();
}

void Link::Open() {
  if (!telnet_) return;
  answers_.clear();
  telnet_->Open(answers_);
  pending_ += answers_;
  Flush();
}

bool Link::Read(std::string& typed) {
  char buffer[kReadBytes];
  for (int reads = 0; reads < kReadsALook && !hungUp_; ++reads) {
    const long long n = channel_->Read(buffer, sizeof buffer);
    if (n < 0) {
      hungUp_ = true;
      break;
    }
    if (n == 0) break;
    const std::string_view raw(buffer, static_cast<std::size_t>(n));
    if (telnet_) {
      data_.clear();
      answers_.clear();
      telnet_->Receive(raw, data_, answers_);
      Fold(data_, typed);
      if (!answers_.empty()) {
        pending_ += answers_;
        Flush();
      }
    } else {
      Fold(raw, typed);
    }
    if (static_cast<std::size_t>(n) < sizeof buffer) break;
  }
  return !hungUp_;
}

// Enter comes as CR NUL (telnet's own form), CR LF or a lone CR: one CR each.
void Link::Fold(std::string_view bytes, std::string& typed) {
  for (const char c : bytes) {
    if (afterCr_ && (c == '\0' || c == '\n')) {
      afterCr_ = false;
      continue;
    }
    afterCr_ = c == '\r';
    typed.push_back(c);
  }
}

void Link::Send(std::string_view bytes) {
  if (hungUp_) return;
  if (telnet_) {
    answers_.clear();
    telnet_->Send(bytes, answers_);
    pending_ += answers_;
  } else {
    pending_.append(bytes);
  }
  if (pending_.size() - sent_ > kMostPending) hungUp_ = true;
  Flush();
}

bool Link::Flush() {
  while (!hungUp_ && sent_ < pending_.size()) {
    const long long n = channel_->Write(pending_.data() + sent_, pending_.size() - sent_);
    if (n < 0) hungUp_ = true;
    if (n <= 0) break;
    sent_ += static_cast<std::size_t>(n);
  }
  if (sent_ == pending_.size() || hungUp_) {
    pending_.clear();
    sent_ = 0;
  }
  return !Busy();
}

void Link::Wait(int ms, bool input) {
  if (!channel_->Wait(ms, input, Busy())) hungUp_ = true;
  if (Busy()) Flush();
}

void Link::Drain(int ms) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
  while (!Flush() && !hungUp_) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return;
    if (!channel_->Wait(static_cast<int>(left), false, true)) hungUp_ = true;
  }
}

}  // namespace pc::door
