// The caller's connection: a socket the door speaks telnet on, or a terminal
// or a pipe the board has already spoken it on (plain bytes). Reads and
// writes never wait; a connection that has gone (end of input, a reset, a
// write refused) is told as a hang-up.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "pc/door/channel.h"
#include "pc/door/telnet.h"

namespace pc::door {

enum class Protocol { kTelnet, kPlain };

class Link {
 public:
  Link(std::unique_ptr<Channel> channel, Protocol protocol);
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // The telnet offers, where it speaks telnet.
  void Open();
  // What the caller sent since the last look, appended to `typed`: the
  // protocol taken out, CR NUL and CR LF made one CR. False once the caller
  // has hung up.
  bool Read(std::string& typed);
  // Queues the screen's bytes and writes what the connection takes.
  void Send(std::string_view bytes);
  // Writes what the connection takes of what is queued; true when all of it is gone.
  bool Flush();
  bool Busy() const { return sent_ < pending_.size(); }
  // Waits up to `ms` (-1: without end) for the caller's keys where `input`,
  // writing what is queued as the connection takes it.
  void Wait(int ms, bool input);
  // Waits up to `ms` in all for the queue to go.
  void Drain(int ms);
  bool HungUp() const { return hungUp_; }
  const Telnet* telnet() const { return telnet_.get(); }

 private:
  void Fold(std::string_view bytes, std::string& typed);

  std::unique_ptr<Channel> channel_;
  std::unique_ptr<Telnet> telnet_;
  std::string pending_;
  std::size_t sent_ = 0;
  std::string data_, answers_;
  bool afterCr_ = false;
  bool hungUp_ = false;
};

}  // namespace pc::door
