#include "pc/door/drop_file.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <vector>

#include "pc/end.h"
#include "pc/host_files.h"

namespace pc::door {
namespace {

// Far more than either form holds; a device that never ends is cut here.
constexpr std::size_t kLimit = 64 << 10;
constexpr std::size_t kDoor32Lines = 11;
constexpr std::size_t kDoorSysLines = 52;
// More time than any board gives a call (30 days), so that no sum overflows.
constexpr std::int64_t kMostSeconds = 30LL * 24 * 3600;

// The lines of a drop file, CR LF or LF ended, the last one with or without.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A whole number of at most 18 digits, with a minus sign where `negative`.
std::optional<std::int64_t> Whole(std::string_view s, bool negative = false) {
  s = Trim(s);
  bool minus = false;
  if (negative && !s.empty() && s.front() == '-') {
    minus = true;
    s.remove_prefix(1);
  }
  if (s.empty() || s.size() > 18) return std::nullopt;
  std::int64_t n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return minus ? -n : n;
}

// "line N (what) is not ...": the fault, where it is.
std::string At(std::size_t line, std::string_view what, std::string_view wanted) {
  return "line " + std::to_string(line) + " (" + std::string(what) + ") is not " + std::string(wanted);
}

std::optional<DropFile> Door32(const std::vector<std::string_view>& lines, std::string& why) {
  DropFile drop;
  drop.form = DropForm::kDoor32;
  const auto kind = Whole(lines[0]);
  drop.connection = *kind == 0 ? Connection::kLocal : *kind == 1 ? Connection::kSerial : Connection::kTelnet;
  const auto handle = Whole(lines[1], true);
  if (!handle || *handle < -1 || *handle > 65535) {
    why = At(2, "the connection's handle", "a descriptor number");
    return std::nullopt;
  }
  // A local caller is at the board's own console; a handle of 0 or -1 is
  // the board's way of saying standard input and output.
  drop.handle = drop.connection == Connection::kLocal || *handle <= 0 ? -1 : static_cast<int>(*handle);
  const auto record = Whole(lines[4]);
  if (!record) {
    why = At(5, "the caller's user record", "a number");
    return std::nullopt;
  }
  drop.userRecord = static_cast<std::uint64_t>(*record);
  drop.realName = std::string(Trim(lines[5]));
  drop.alias = std::string(Trim(lines[6]));
  const auto minutes = Whole(lines[8]);
  if (!minutes) {
    why = At(9, "the minutes left", "a number");
    return std::nullopt;
  }
  drop.secondsLeft = static_cast<std::uint64_t>(std::min(*minutes, kMostSeconds / 60) * 60);
  drop.node = static_cast<int>(Whole(lines[10]).value_or(0) % 100000);
  return drop;
}

std::optional<DropFile> DoorSys(const std::vector<std::string_view>& lines, std::string& why) {
  DropFile drop;
  drop.form = DropForm::kDoorSys;
  // COM0: is a local caller; any other port is the board's, and the door
  // has the caller on standard input and output.
  const std::string_view port = Trim(lines[0]);
  drop.connection = port.substr(3, 2) == "0:" || port == "COM0" ? Connection::kLocal : Connection::kSerial;
  drop.handle = -1;
  drop.node = static_cast<int>(Whole(lines[3]).value_or(0) % 100000);
  drop.realName = std::string(Trim(lines[9]));
  drop.alias = std::string(Trim(lines[35]));
  const auto seconds = Whole(lines[17]);
  const auto minutes = Whole(lines[18]);
  if (!seconds && !minutes) {
    why = At(19, "the minutes left", "a number");
    return std::nullopt;
  }
  drop.secondsLeft = static_cast<std::uint64_t>(seconds ? std::min(*seconds, kMostSeconds)
                                                         : std::min(*minutes, kMostSeconds / 60) * 60);
  const auto record = Whole(lines[25]);
  if (!record) {
    why = At(26, "the caller's user record", "a number");
    return std::nullopt;
  }
  drop.userRecord = static_cast<std::uint64_t>(*record);
  return drop;
}

}  // namespace

std::optional<DropFile> ParseDropFile(std::string_view text, std::string& why) {
  const std::vector<std::string_view> lines = Lines(text);
  if (lines.empty()) {
    why = "it is empty";
    return std::nullopt;
  }
  const std::string_view first = Trim(lines[0]);
  const bool door32 = first.size() == 1 && first[0] >= '0' && first[0] <= '2';
  const bool doorSys = first.size() >= 4 && first.substr(0, 3) == "COM" && first[3] >= '0' && first[3] <= '9';
  if (!door32 && !doorSys) {
    why = "it is neither a DOOR32.SYS (its first line 0, 1 or 2) nor a DOOR.SYS (its first line a COM port)";
    return std::nullopt;
  }
  const std::size_t wanted = door32 ? kDoor32Lines : kDoorSysLines;
  if (lines.size() < wanted) {
    why = "it has " + std::to_string(lines.size()) + " lines, and a " + (door32 ? "DOOR32.SYS " : "DOOR.SYS ") +
          std::to_string(wanted);
    return std::nullopt;
  }
  return door32 ? Door32(lines, why) : DoorSys(lines, why);
}

DropFile ReadDropFile(const std::string& path) {
  const auto refuse = [&](const std::string& why) -> ProgramEnd {
    return ProgramEnd{2, "--door " + path + ": " + why + "; the board writes the drop file and names it"};
  };
  // The host's own file calls: a UTF-8 name on every host, and only a
  // regular file read (never a pipe or a device). The board names the drop
  // file: a link it made (to the node's own copy, say) is followed.
  const int fd = host_files::OpenRegular(path, host_files::Links::kFollowed);
  if (fd < 0) throw refuse(std::string("cannot read it: ") + std::strerror(errno));
  std::string text;
  char buffer[4096];
  for (;;) {
    const long long n = host_files::Read(fd, buffer, sizeof buffer);
    if (n < 0) {
      const int err = errno;
      host_files::Close(fd);
      throw refuse(std::string("cannot read it: ") + std::strerror(err));
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > kLimit) {
      host_files::Close(fd);
      throw refuse("it is longer than a drop file is");
    }
  }
  host_files::Close(fd);
  std::string why;
  const std::optional<DropFile> drop = ParseDropFile(text, why);
  if (!drop) throw refuse(why);
  return *drop;
}

}  // namespace pc::door
