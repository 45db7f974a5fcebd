#include "pc/dos.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "pc/cp437.h"
#include "pc/machine.h"

namespace pc::dos {
namespace {

const char* Describe(int code) {
  switch (code) {
    case kFileNotFound: return "file not found";
    case kPathNotFound: return "path not found";
    case kTooManyOpenFiles: return "too many open files";
    case kAccessDenied: return "file access denied";
    case kInvalidHandle: return "invalid file handle";
    case kDiskWriteError: return "disk write error";
    case kFileNotOpenForOutput: return "file not open for output";
    case kDiskWriteProtected: return "disk is write-protected";
    default: return "I/O error";
  }
}

// Writes the buffered bytes; false with errno set when the disk refuses them.
bool Flush(std::string& buffer, int handle) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t n = ::write(handle, buffer.data() + done, buffer.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      buffer.erase(0, done);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  buffer.clear();
  return true;
}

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

void Open(TextFile& file, std::string_view name, int flags, const char* operation) {
  file.name = std::string(name);
  const int handle = ::open(HostName(name).c_str(), flags | O_WRONLY | O_CLOEXEC, 0666);
  if (handle < 0) {
    int code = ErrorFromErrno(errno);
    // DOS tells a missing directory from a missing file.
    if (code == kFileNotFound && (flags & O_CREAT)) code = kPathNotFound;
    RunTimeError(code, operation, file.name);
  }
  file.handle = handle;
  file.pending.clear();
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

void Rewrite(TextFile& file, std::string_view name) { Open(file, name, O_CREAT | O_TRUNC, "create"); }
void Append(TextFile& file, std::string_view name) { Open(file, name, O_APPEND, "open for appending"); }

void Write(TextFile& file, std::string_view text) {
  CheckOpen(file, "write to");
  file.pending.append(text);
}

void WriteChar(TextFile& file, char ch) { Write(file, std::string_view(&ch, 1)); }

void WriteLn(TextFile& file) {
  CheckOpen(file, "write to");
  file.pending.append("\r\n");
  if (!Flush(file.pending, file.handle)) RunTimeError(ErrorFromErrno(errno), "write to", file.name);
}

void Close(TextFile& file) {
  CheckOpen(file, "close");
  const bool flushed = Flush(file.pending, file.handle);
  const int flushError = errno;
  const int closed = ::close(file.handle);
  const int closeError = errno;
  file.handle = -1;
  if (!flushed) RunTimeError(ErrorFromErrno(flushError), "write to", file.name);
  if (closed != 0) RunTimeError(ErrorFromErrno(closeError), "close", file.name);
}

void SetCtrlBreak(bool on) { (void)on; }

void RunTimeError(int code, std::string_view operation, std::string_view fileName) {
  throw ProgramEnd{code, "Runtime error " + std::to_string(code) + ": cannot " + std::string(operation) + " " +
                             std::string(fileName) + " (" + Describe(code) + ")"};
}

}  // namespace pc::dos
