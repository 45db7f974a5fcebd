/*
 * Reads environment variables, checks the files and folders they name, and writes output files for
 * them. A refused value ends in Refuse(), which throws a ProgramEnd with code 2; Run() catches it
 * and prints the message. The Check functions only look at the file system, while MakeFolder() and
 * OutputFile::Open() change it. An OutputFile is opened, written and closed in that order: bytes
 * gather in its buffer, Flush() hands them to the descriptor, and a failure goes through Fail().
 */
#include "pc/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "pc/end.h"

namespace pc::settings {
namespace {

namespace fs = std::filesystem;

// Small writes gather here before they go to the file.
constexpr std::size_t kBufferBytes = 64 * 1024;

std::string Reason(int error) { return std::strerror(error); }

}  // namespace

std::string Get(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// With PC_ESCDELAY set to x the message reads: setting PC_ESCDELAY="x" is not accepted:
// milliseconds from 0 to 10000. So `accepted` describes a good value rather than the mistake.
void Bad(std::string_view name, std::string_view value, std::string_view accepted) {
  Refuse(std::string(name) + "=\"" + std::string(value) + "\"", accepted);
}

void Refuse(std::string_view name, std::string_view why) {
  throw ProgramEnd{2, "setting " + std::string(name) + " is not accepted: " + std::string(why)};
}

std::optional<std::uint64_t> Number(std::string_view text, std::uint64_t max) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before the multiplication, so `value` can neither overflow nor pass `max`. digit >
    // max comes first because max - digit is unsigned and would wrap. With max 80, "81" reaches
    // value 8 and digit 1, and 8 > (80 - 1) / 10 = 7 refuses it; for "80" the test is 8 > 8, which
    // lets it through.
    if (digit > max || value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::string ReadInput(const char* name, const std::string& path, std::size_t limit, std::string_view what) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) Bad(name, path, "not a readable file (" + Reason(errno) + ")");
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    Bad(name, path, "not a readable file (a folder)");
  }
  // One byte beyond the limit tells a file that is too large; an endless
  // device is read no further.
  std::string bytes;
  char chunk[16 * 1024];
  while (bytes.size() <= limit) {
    // Asks for limit + 1 bytes in all, a chunk at a time at most. With a limit of 65536 the loop
    // stops at 65537 bytes, which the test below refuses, or earlier at the end of the file.
    const ssize_t n = read(fd, chunk, std::min(sizeof chunk, limit + 1 - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // close() may change errno, so the error of the read is kept first.
      const int error = errno;
      close(fd);
      Bad(name, path, "not a readable file (" + Reason(error) + ")");
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  close(fd);
  if (bytes.size() > limit)
    Bad(name, path, std::string(what) + " of at most " + std::to_string(limit) + " bytes; this one holds more");
  return bytes;
}

void CheckInputFile(const char* name, const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || access(path.c_str(), R_OK) != 0)
    Bad(name, path, "not a readable file (" + Reason(errno) + ")");
  if (S_ISDIR(st.st_mode)) Bad(name, path, "not a readable file (a folder)");
}

void CheckOutputFile(const char* name, const std::string& path, Writable kind) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) Bad(name, path, "the name of a file to write, not a folder");
    if (kind == Writable::kRegularFile && !S_ISREG(st.st_mode))
      Bad(name, path, "the name of a plain file or a new one, not a device, a pipe or a socket");
    if (access(path.c_str(), W_OK) != 0) Bad(name, path, "a file that can be written (" + Reason(errno) + ")");
    return;
  }
  std::string folder = fs::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  if (stat(folder.c_str(), &st) != 0)
    Bad(name, path, "a file in a folder that exists (" + folder + ": " + Reason(errno) + ")");
  if (!S_ISDIR(st.st_mode)) Bad(name, path, "a file in a folder (" + folder + " is not a folder)");
  if (access(folder.c_str(), W_OK | X_OK) != 0)
    Bad(name, path, "a file in a folder that can be written (" + folder + ": " + Reason(errno) + ")");
}

void CheckFolder(const char* name, const std::string& path) {
  // The folder itself, else the nearest one above it that is there.
  const fs::path wanted = fs::path(path).lexically_normal();
  fs::path at = wanted;
  struct stat st {};
  for (;;) {
    const std::string here = at.empty() ? "." : at.string();
    if (stat(here.c_str(), &st) == 0) break;
    if (errno != ENOENT || at.empty()) Bad(name, path, "a folder that can be made (" + here + ": " + Reason(errno) + ")");
    // Climbs one folder. A path that ends in a slash has no file name, and its parent_path() only
    // drops the slash, so it takes two steps: "shots/new/" becomes "shots", and then the empty
    // path, which stands for the current folder.
    at = at.has_filename() || !at.has_parent_path() ? at.parent_path() : at.parent_path().parent_path();
  }
  const std::string found = at.empty() ? "." : at.string();
  if (!S_ISDIR(st.st_mode)) {
    if (at == wanted) Bad(name, path, "a folder (something else stands at that name)");
    Bad(name, path, "a folder that can be made (" + found + " is not a folder)");
  }
  if (access(found.c_str(), W_OK | X_OK) != 0)
    Bad(name, path, "a folder that can be written (" + found + ": " + Reason(errno) + ")");
}

void MakeFolder(const char* name, const std::string& path) {
  std::error_code error;
  if (fs::exists(path, error) && !fs::is_directory(path, error))
    Bad(name, path, "a folder (something else stands at that name)");
  fs::create_directories(path, error);
  if (error) Bad(name, path, "a folder that can be made (" + error.message() + ")");
  if (access(path.c_str(), W_OK | X_OK) != 0) Bad(name, path, "a folder that can be written (" + Reason(errno) + ")");
}

// Bytes still in the buffer are dropped, not written: only Close() flushes them and can report
// that they were lost.
OutputFile::~OutputFile() {
  if (fd_ >= 0) close(fd_);
}

void OutputFile::Open(const std::string& path) {
  path_ = path;
  buffer_.clear();
  fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd_ < 0) Fail(errno);
}

void OutputFile::Write(const void* data, std::size_t size) {
  if (fd_ < 0) return;  // failed before: the run is ending with that failure
  buffer_.append(static_cast<const char*>(data), size);
  if (buffer_.size() >= kBufferBytes) Flush();
}

bool OutputFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
  // The bytes to overwrite may still be in the buffer, so they go out first. pwrite() does not
  // move the file position, so later Write() calls go on from where they were.
  Flush();
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = pwrite(fd_, bytes, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == ESPIPE) return false;
    if (n <= 0) Fail(n < 0 ? errno : ENOSPC);
    bytes += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

void OutputFile::Close() {
  if (fd_ < 0) return;
  Flush();
  const int fd = fd_;
  // Cleared before the close, so that Fail() does not close the same number again when close()
  // reports an error.
  fd_ = -1;
  // A network or full file system may report a lost write only here.
  if (close(fd) != 0 && errno != EINTR) Fail(errno);
}

void OutputFile::Flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

// Leaves the file closed and the buffer empty before it throws, so a later Write() or Close()
// returns at once and the destructor has nothing to do.
void OutputFile::Fail(int error) {
  buffer_.clear();
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  throw ProgramEnd{2, std::string(name_) + ": cannot write " + path_ + ": " + Reason(error)};
}

}  // namespace pc::settings
