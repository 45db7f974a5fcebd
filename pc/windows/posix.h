// The few POSIX names the machine's files and settings use that Windows' C
// library spells otherwise or lacks, forced ahead of the machine's sources in
// a Windows build (pc/CMakeLists.txt).
#pragma once

#define _CRT_RAND_S  // rand_s, from the system's random number generator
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
// No controlling terminals, no non-blocking files, no symbolic links that
// open() would follow; a folder cannot be opened (so it is not synced).
#define O_NOCTTY 0
#define O_NONBLOCK 0
#define O_NOFOLLOW 0
#define O_DIRECTORY 0
// Windows has no disk quotas told through errno: a number no call sets.
#define EDQUOT 1122

inline int fsync(int fd) { return _commit(fd); }

inline int getentropy(void* buffer, std::size_t length) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  while (length > 0) {
    unsigned int word = 0;
    if (rand_s(&word) != 0) return -1;
    const std::size_t n = length < sizeof word ? length : sizeof word;
    std::memcpy(bytes, &word, n);
    bytes += n;
    length -= n;
  }
  return 0;
}

// Writes at an offset, leaving the file's position after it (the callers
// keep no position of their own).
inline ssize_t pwrite(int fd, const void* data, std::size_t size, long long offset) {
  if (_lseeki64(fd, offset, SEEK_SET) < 0) return -1;
  return _write(fd, data, static_cast<unsigned int>(size));
}

// rename() as POSIX has it: the new name replaces whatever stands at the old
// one (Windows' own rename() refuses to), in one step, on the disk when it
// returns. 0, or -1 with errno set. (posix.cpp)
int ReplaceName(const char* from, const char* to);
