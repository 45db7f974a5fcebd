// The few POSIX names the machine's files and settings use that Windows' C
// library spells otherwise or lacks, forced ahead of the machine's sources in
// a Windows build (pc/CMakeLists.txt).
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

// Handles are not inherited by programs the process starts, as with
// O_CLOEXEC, which every open() of the machine names; and its files are
// bytes, never text whose line ends the C library would change.
#define O_CLOEXEC (_O_NOINHERIT | _O_BINARY)
// No controlling terminals, no non-blocking files.
#define O_NOCTTY 0
#define O_NONBLOCK 0
// Windows has no disk quotas told through errno: a number no call sets.
#define EDQUOT 1122

// Writes at an offset, leaving the file's position after it (the callers
// keep no position of their own).
inline ssize_t pwrite(int fd, const void* data, std::size_t size, long long offset) {
  if (_lseeki64(fd, offset, SEEK_SET) < 0) return -1;
  return _write(fd, data, static_cast<unsigned int>(size));
}
