// The caller's connection as the host holds it: a socket, pipes or a
// terminal, read and written without waiting. POSIX's descriptors in
// posix_channel.cpp, Windows' sockets and pipes in windows_channel.cpp; the
// protocol on it is the link's (link.h), alike on every host.
#pragma once

#include <cstddef>
#include <memory>

namespace pc::door {

class Channel {
 public:
  virtual ~Channel() = default;

  // Whether the caller is on a socket (the door then speaks telnet unless a
  // setting says otherwise).
  virtual bool socket() const = 0;
  // Reads what has come, up to `size` bytes: the count, 0 when nothing has,
  // -1 once the caller has gone (end of input, a reset).
  virtual long long Read(char* buffer, std::size_t size) = 0;
  // Writes what the connection takes of `size` bytes: the count (0 when it
  // takes none now), -1 once the caller has gone.
  virtual long long Write(const char* data, std::size_t size) = 0;
  // Waits up to `ms` (-1: without end) for input where `input`, for room
  // to write where `output`, or for the time alone where neither. False
  // where the host tells meanwhile that the output has gone (its reader
  // closed it, a reset, a hang-up of the terminal): the caller has left,
  // though no screen was being written to them.
  virtual bool Wait(int ms, bool input, bool output) = 0;
};

// The connection of the drop file's `handle` (a descriptor on POSIX, a
// socket's handle on Windows), or standard input and output where it is -1.
// One that is no connection ends the program (status 2) before anything is
// sent.
std::unique_ptr<Channel> OpenChannel(int handle);

}  // namespace pc::door
