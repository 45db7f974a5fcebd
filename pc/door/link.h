// The caller's connection: a socket the door speaks telnet on, or a terminal
// or a pipe the board has already spoken it on (plain bytes). Reads and
// writes never wait; a connection that has gone (end of input, a reset, a
// write refused) is told as a hang-up.
#pragma once

#include <termios.h>

#include <memory>
#include <string>
#include <string_view>

#include "pc/door/telnet.h"

namespace pc::door {

enum class Protocol { kTelnet, kPlain };

// Whether a descriptor is a socket (the protocol a connection gets unless a
// setting says otherwise); false where it is not open.
bool IsSocket(int fd);

class Link {
 public:
  // The caller on `in` and `out` (the same descriptor for a socket).
  Link(int in, int out, Protocol protocol);
  ~Link();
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
  // Waits up to `ms` in all for the queue to go.
  void Drain(int ms);
  bool HungUp() const { return hungUp_; }
  int in() const { return in_; }
  int out() const { return out_; }
  const Telnet* telnet() const { return telnet_.get(); }

 private:
  void Fold(std::string_view bytes, std::string& typed);

  int in_, out_;
  bool socket_;
  std::unique_ptr<Telnet> telnet_;
  int outFlags_ = -1;  // the output's own flags, put back at the end
  termios modes_{};     // a terminal's own modes, put back at the end
  bool rawMode_ = false;
  std::string pending_;
  std::size_t sent_ = 0;
  std::string data_, answers_;
  bool afterCr_ = false;
  bool hungUp_ = false;
};

}  // namespace pc::door
