#include "pc/dos.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "pc/cp437.h"
#include "pc/detail.h"
#include "pc/end.h"
#include "pc/host.h"
#include "pc/host_files.h"

namespace pc::dos {
namespace {

const char* Describe(int code) {
  switch (code) {
    case kFileNotFound: return "file not found";
    case kPathNotFound: return "path not found";
    case kTooManyOpenFiles: return "too many open files";
    case kAccessDenied: return "file access denied";
    case kInvalidHandle: return "invalid file handle";
    case kDiskReadError: return "disk read error";
    case kDiskWriteError: return "disk write error";
    case kFileNotOpenForOutput: return "file not open for output";
    case kDiskWriteProtected: return "disk is write-protected";
    default: return "I/O error";
  }
}

// The report of a name longer than the host takes: DOS knows no such error
// and calls it a path not found, which the report says, with the reason.
[[noreturn]] void NameTooLong(std::string_view operation, std::string_view fileName) {
  throw ProgramEnd{kPathNotFound, "Runtime error " + std::to_string(kPathNotFound) + ": cannot " +
                                      std::string(operation) + " " + std::string(fileName) +
                                      " (path not found: the name is too long)"};
}

using host_files::WriteAll;

// The host's name for a DOS file name: the code page 437 letters above 7Fh
// become their UTF-8 forms, so that "\x82" names the file "é" as a listing shows it.
std::string HostName(std::string_view name) {
  std::string host;
  for (char ch : name) {
    const auto b = static_cast<std::uint8_t>(ch);
    if (b < 0x80) {
      host += ch;
    } else {
      cp437::AppendUtf8(host, cp437::ToUnicode(b));
    }
  }
  return host;
}

// A file is known by its folder's identity and its name there, so that it
// is the same file wherever the program stands and however deep its folder
// lies (a path from the root may be longer than the host takes).
std::string FileKey(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string identity = host_files::FolderIdentity(folder);
  if (identity.empty()) return path;
  return identity + "/" + path.substr(slash + 1);
}

// The bytes each file the machine wrote holds, by FileKey.
std::map<std::string, std::string>& Written() {
  static std::map<std::string, std::string> written;
  return written;
}

// The names of the files the machine wrote, in the order they were made.
std::vector<std::string>& WrittenNames() {
  static std::vector<std::string> names;
  return names;
}

// The new file of a write in progress, for the handler of a signal that ends
// the process: its name is put here before the file is made, and `g_unfinishedSet`
// says it is whole, from just before the file is made until it is renamed or dropped.
char g_unfinished[4096];
volatile sig_atomic_t g_unfinishedSet = 0;

void MarkUnfinished(const std::string& temporary) {
  g_unfinishedSet = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (temporary.size() >= sizeof g_unfinished) return;  // no host takes so long a name
  std::memcpy(g_unfinished, temporary.c_str(), temporary.size() + 1);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_unfinishedSet = 1;
}

void MarkFinished() {
  g_unfinishedSet = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

std::string RandomHex() {
  const std::uint64_t bits = host_files::RandomBits();
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
  return text;
}

// Drops the new file of a failed open, write or close.
void Discard(TextFile& file) {
  if (file.handle >= 0) host_files::Close(file.handle);
  file.handle = -1;
  if (!file.temporary.empty()) host_files::Remove(file.temporary.c_str());
  MarkFinished();
  file.temporary.clear();
}

// Ends the program for a host error met while making or placing the new file,
// which is dropped; the name keeps what it held.
[[noreturn]] void Fail(TextFile& file, int err, const char* operation) {
  Discard(file);
  // The new file's own name is fresh: a missing entry is a missing directory.
  if (err == ENAMETOOLONG) NameTooLong(operation, file.name);
  RunTimeError(err == ENOENT ? kPathNotFound : ErrorFromErrno(err), operation, file.name);
}

void Begin(TextFile& file, std::string_view name) {
  Discard(file);
  file.name = std::string(name);
  // Relative to the current folder, however deep it lies.
  file.path = HostName(name);
  file.pending.clear();
  file.contents.clear();
}

// A new file beside the name, under a name nobody can guess. Nothing that
// stands already, a link included, is opened; the mode is what a plain
// create gives (0666 less the umask).
void CreateNew(TextFile& file, const char* operation) {
  const std::size_t slash = file.path.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  const std::string prefix = file.path.substr(0, base) + "." + file.path.substr(base) + ".";
  int err = EEXIST;
  for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
    file.temporary = prefix + RandomHex();
    MarkUnfinished(file.temporary);
    const int handle = host_files::CreateNew(file.temporary);
    if (handle >= 0) {
      file.handle = handle;
      return;
    }
    err = errno;
    MarkFinished();  // the name is not ours
  }
  file.temporary.clear();
  Fail(file, err, operation);
}

// Makes the new file durable, then renames it over the name in one step: the
// name holds the old state or the new one, never a part. A link or a pipe at
// the name is replaced, not followed.
void Place(TextFile& file, const char* writing, const char* placing) {
  if (!host_files::Sync(file.handle)) Fail(file, errno, writing);
  const bool closed = host_files::Close(file.handle);
  file.handle = -1;
  if (!closed) Fail(file, errno, placing);
  if (!host_files::Replace(file.temporary, file.path)) Fail(file, errno, placing);
  MarkFinished();
  file.temporary.clear();
  if (Written().insert_or_assign(FileKey(file.path), file.contents).second) WrittenNames().push_back(file.path);
}

// A file the machine did not write: the bytes of the regular file at the name.
// A link is not followed and a pipe or device is not read (DOS has neither).
void ReadExisting(TextFile& file) {
  static constexpr char kOperation[] = "open for appending";
  const int handle = host_files::OpenRegular(file.path);
  if (handle < 0 && errno == ENAMETOOLONG) NameTooLong(kOperation, file.name);
  if (handle < 0) RunTimeError(errno == ELOOP ? kAccessDenied : ErrorFromErrno(errno), kOperation, file.name);
  char buffer[16384];
  for (;;) {
    const long long n = host_files::Read(handle, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      const int err = errno;
      host_files::Close(handle);
      RunTimeError(err == EIO ? kDiskReadError : ErrorFromErrno(err), kOperation, file.name);
    }
    file.contents.append(buffer, static_cast<std::size_t>(n));
  }
  host_files::Close(handle);
}

// Writes the pending bytes to the new file.
bool Flush(TextFile& file) {
  if (!WriteAll(file.handle, file.pending)) return false;
  file.contents += file.pending;
  file.pending.clear();
  return true;
}

void CheckOpen(const TextFile& file, const char* operation) {
  if (file.handle < 0) RunTimeError(kFileNotOpenForOutput, operation, file.name);
}

}  // namespace

int ErrorFromErrno(int err) {
  switch (err) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ETXTBSY: return kAccessDenied;
    case EBADF: return kInvalidHandle;
    case EROFS: return kDiskWriteProtected;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
    case EIO: return kDiskWriteError;
    default: return kDiskWriteError;
  }
}

void Rewrite(TextFile& file, std::string_view name) {
  Begin(file, name);
  // The name holds an empty file at once, as DOS creates it.
  CreateNew(file, "create");
  Place(file, "create", "create");
  CreateNew(file, "create");
}

void Append(TextFile& file, std::string_view name) {
  Begin(file, name);
  const auto own = Written().find(FileKey(file.path));
  if (own != Written().end()) {
    file.contents = own->second;
  } else {
    ReadExisting(file);
  }
  CreateNew(file, "open for appending");
  if (!WriteAll(file.handle, file.contents)) Fail(file, errno, "write to");
}

void Write(TextFile& file, std::string_view text) {
  CheckOpen(file, "write to");
  file.pending.append(text);
}

void WriteChar(TextFile& file, char ch) { Write(file, std::string_view(&ch, 1)); }

void WriteLn(TextFile& file) {
  CheckOpen(file, "write to");
  file.pending.append("\r\n");
  if (!Flush(file)) Fail(file, errno, "write to");
}

void Close(TextFile& file) {
  CheckOpen(file, "close");
  if (!Flush(file)) Fail(file, errno, "write to");
  Place(file, "write to", "close");
}

void SetCtrlBreak(bool on) { (void)on; }

void RunTimeError(int code, std::string_view operation, std::string_view fileName) {
  throw ProgramEnd{code, "Runtime error " + std::to_string(code) + ": cannot " + std::string(operation) + " " +
                             std::string(fileName) + " (" + Describe(code) + ")"};
}

}  // namespace pc::dos

void pc::detail::ResetDos() {
  pc::dos::Written().clear();
  pc::dos::WrittenNames().clear();
}

void pc::detail::RemoveUnfinishedFile() {
  if (pc::dos::g_unfinishedSet) pc::host_files::Remove(pc::dos::g_unfinished);
}

std::vector<std::string> pc::host::WrittenFiles() { return pc::dos::WrittenNames(); }
