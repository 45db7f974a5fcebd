/*
 * Thin wrappers over POSIX calls that pass raw descriptors around and report failure through
 * errno. The caller owns what CreateNew or OpenRegular returns until Close. A durable save goes
 * CreateNew, WriteAll, Sync, Close, Replace, because Replace syncs only the directory, not the
 * file's own bytes.
 */
#include "pc/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace pc::host_files {

int CreateNew(const std::string& path) { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }

int OpenRegular(const std::string& path, Links links) {
  const int noFollow = links == Links::kRefused ? O_NOFOLLOW : 0;
  // O_NONBLOCK keeps the open from waiting on a pipe that has no writer, before fstat can turn it
  // down.
  const int handle = ::open(path.c_str(), O_RDONLY | noFollow | O_NONBLOCK | O_CLOEXEC);
  if (handle < 0) return -1;
  struct stat info {};
  // Asks the open handle, not the name, which could lead elsewhere by now.
  if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(handle);
    // Set after close, which may change errno itself.
    errno = EACCES;
    return -1;
  }
  return handle;
}

long long Read(int handle, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(handle, buffer, size);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

bool WriteAll(int handle, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(handle, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A short write continues where it stopped: 4 of 10 bytes taken leaves 6 for the next call.
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool Sync(int handle) { return ::fsync(handle) == 0; }

bool Close(int handle) { return ::close(handle) == 0; }

bool Replace(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return false;
  // The rename itself lasts once the directory is on the disk. Some file
  // systems refuse to sync a directory; the file stands in place all the same.
  const std::size_t slash = to.rfind('/');
  // Keeping the slash makes "/a" give "/" and not an empty name; "d/a" gives "d/".
  const std::string folder = slash == std::string::npos ? "." : to.substr(0, slash + 1);
  const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    ::fsync(directory);
    ::close(directory);
  }
  return true;
}

void Remove(const char* path) { ::unlink(path); }

bool MakeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

bool EnterFolder(const std::string& path) { return ::chdir(path.c_str()) == 0; }

std::string FolderIdentity(const std::string& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return {};
  // Inode numbers are unique only within one device, so both are needed.
  return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

std::uint64_t RandomBits() {
  std::uint64_t bits = 0;
  // getentropy: glibc's and the web C library's alike.
  if (::getentropy(&bits, sizeof bits) != 0) {
    std::random_device device;
    bits = (std::uint64_t{device()} << 32) ^ device();
  }
  return bits;
}

}  // namespace pc::host_files
