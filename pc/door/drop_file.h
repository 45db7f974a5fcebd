// The drop file a board writes for its door: who is calling, over which
// connection, and for how long. Two forms are read, told apart by their
// first line: DOOR32.SYS (11 lines, the first the connection's kind) and
// DOOR.SYS (52 lines, the first the COM port).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc::door {

enum class DropForm { kDoor32, kDoorSys };

// How the board hands the caller over.
enum class Connection { kLocal, kSerial, kTelnet };

struct DropFile {
  DropForm form = DropForm::kDoor32;
  Connection connection = Connection::kLocal;
  // The descriptor the caller's connection is on; -1 where it is standard
  // input and output (a handle of 0 or -1, a local call, every DOOR.SYS).
  int handle = -1;
  // The caller's record in the board's user file: the folder their files go to.
  std::uint64_t userRecord = 0;
  std::string realName, alias;  // as the board wrote them (code page 437)
  std::uint64_t secondsLeft = 0;
  int node = 0;
};

// The drop file of `text`, or nullopt with `why` set ("it has 7 lines; ...").
std::optional<DropFile> ParseDropFile(std::string_view text, std::string& why);

// The drop file at `path`; one that is missing, unreadable, short or of
// neither form ends the program (status 2) before anything is sent.
DropFile ReadDropFile(const std::string& path);

}  // namespace pc::door
