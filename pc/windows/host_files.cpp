// The DOS services' file calls on Windows, on UTF-8 names made wide. As on
// POSIX: a new file is made beside the name, and at Close it is flushed to
// the disk and moved over the name in one step that lasts (MoveFileExW with
// replace and write-through); nothing is ever opened through a reparse point
// (a symbolic link, a junction) at a name. Failures set errno as POSIX's
// calls would, so that the DOS error numbers come out as on Linux.
#include <windows.h>
// windows.h first: the others need its types.
#include <bcrypt.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "pc/host_files.h"

namespace pc::host_files {
namespace {

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH: return ENOENT;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_CANNOT_MAKE: return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL: return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_CANT_RESOLVE_FILENAME:
    case 681:  // ERROR_STOPPED_ON_SYMLINK, which mingw-w64 does not name
      return ELOOP;
    default: return EIO;
  }
}

// Sets errno from the last Windows error; for the callers' `return Failed()`.
int Failed() {
  errno = ErrnoOf(GetLastError());
  return -1;
}

// The name in UTF-16, in `out` (no allocation: Remove runs in handlers).
bool Wide(const char* utf8, wchar_t* out, int size) {
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, out, size);
  if (n == 0) errno = GetLastError() == ERROR_INSUFFICIENT_BUFFER ? ENAMETOOLONG : ENOENT;
  return n != 0;
}

constexpr int kWideName = 4096;

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// A C library handle for the system's, which _close closes with it.
int Adopt(HANDLE handle, int flags) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    errno = EMFILE;
  }
  return fd;
}

}  // namespace

int CreateNew(const std::string& path) {
  wchar_t name[kWideName];
  if (!Wide(path.c_str(), name, kWideName)) return -1;
  // Shared for deleting: a Ctrl-Break or a closed console window removes the
  // new file while it is still open here.
  const HANDLE handle = CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Failed();
  return Adopt(handle, _O_WRONLY);
}

int OpenRegular(const std::string& path, Links links) {
  wchar_t name[kWideName];
  if (!Wide(path.c_str(), name, kWideName)) return -1;
  const DWORD noFollow = links == Links::kRefused ? FILE_FLAG_OPEN_REPARSE_POINT : 0;
  const HANDLE handle = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, noFollow | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Failed();
  // What was opened, not what the name held a moment before.
  BY_HANDLE_FILE_INFORMATION info;
  int refused = 0;
  if (!GetFileInformationByHandle(handle, &info) || GetFileType(handle) != FILE_TYPE_DISK) {
    refused = EACCES;  // a device (CON, NUL) or something that tells nothing
  } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    refused = ELOOP;
  } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    refused = EACCES;
  }
  if (refused != 0) {
    CloseHandle(handle);
    errno = refused;
    return -1;
  }
  return Adopt(handle, _O_RDONLY);
}

long long Read(int handle, char* buffer, std::size_t size) {
  DWORD read = 0;
  const DWORD asked = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
  if (!ReadFile(HandleOf(handle), buffer, asked, &read, nullptr)) return Failed();
  return read;
}

bool WriteAll(int handle, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t left = bytes.size() - done;
    DWORD written = 0;
    if (!WriteFile(HandleOf(handle), bytes.data() + done, left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left),
                   &written, nullptr)) {
      Failed();
      return false;
    }
    done += written;
  }
  return true;
}

bool Sync(int handle) {
  if (FlushFileBuffers(HandleOf(handle))) return true;
  Failed();
  return false;
}

bool Close(int handle) {
  if (_close(handle) == 0) return true;
  errno = EIO;
  return false;
}

bool Replace(const std::string& from, const std::string& to) {
  wchar_t source[kWideName], target[kWideName];
  if (!Wide(from.c_str(), source, kWideName) || !Wide(to.c_str(), target, kWideName)) return false;
  // A link at the name is replaced itself, as rename() replaces it; the move
  // returns once it is on the disk.
  if (MoveFileExW(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  Failed();
  return false;
}

void Remove(const char* path) {
  wchar_t name[kWideName];
  if (Wide(path, name, kWideName)) DeleteFileW(name);
}

bool MakeFolder(const std::string& path) {
  wchar_t name[kWideName];
  if (!Wide(path.c_str(), name, kWideName)) return false;
  if (CreateDirectoryW(name, nullptr)) return true;
  Failed();
  return false;
}

bool EnterFolder(const std::string& path) {
  wchar_t name[kWideName];
  if (!Wide(path.c_str(), name, kWideName)) return false;
  if (SetCurrentDirectoryW(name)) return true;
  Failed();
  return false;
}

std::string FolderIdentity(const std::string& folder) {
  wchar_t name[kWideName];
  if (!Wide(folder.c_str(), name, kWideName)) return {};
  const HANDLE handle = CreateFileW(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!known) return {};
  const unsigned long long index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(index);
}

std::uint64_t RandomBits() {
  std::uint64_t bits = 0;
  BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&bits), sizeof bits, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  return bits;
}

}  // namespace pc::host_files
