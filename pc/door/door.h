// The door backend: appgen run by a board for one caller. The drop file
// says who is calling and on which connection; the screen goes to the
// caller as ANSI-BBS in code page 437, the caller's keys come through the
// terminal's key decoder, and the files land in the caller's own folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pc/backend.h"
#include "pc/door/drop_file.h"
#include "pc/door/link.h"

namespace pc::door {

// The exit statuses a board logs: the caller hung up (128 + SIGHUP, as a
// POSIX shell tells a hang-up, on every host), sat idle, or ran out of time
// on the board.
inline constexpr int kHungUpCode = 129;
inline constexpr int kIdleCode = 124;
inline constexpr int kTimeUpCode = 125;

inline constexpr std::uint64_t kDefaultIdleSeconds = 300;

struct Settings {
  // Telnet on a socket, plain bytes on a terminal or a pipe, unless forced
  // (plain bytes on a socket too in the Windows build, which has no telnet).
  enum class Telnet { kBySocket, kOn, kOff } telnet = Telnet::kBySocket;
  std::string folder;  // where the callers' folders are; empty: the current one
  std::uint64_t idleSeconds = kDefaultIdleSeconds;
  int escDelayMs = 0;
};
// Reads PC_DOOR_TELNET, PC_DOOR_FOLDER, PC_DOOR_IDLE and PC_ESCDELAY; a bad
// value ends the program.
Settings ReadSettings();

// The folder of a caller's files: the user record's number under `folder`.
std::string CallerFolder(const std::string& folder, const DropFile& drop);

// The door for the caller of `drop`; a handle that names no connection
// ends the program (status 2).
std::unique_ptr<Backend> Make(const Settings& settings, const DropFile& drop);

}  // namespace pc::door
