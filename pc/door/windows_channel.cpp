// The caller's connection on Windows: the Winsock socket a board hands over
// as the drop file's handle (inherited, as boards on Windows start their
// doors), or standard input and output, which a board on pipes gives (a
// socket there is taken as one). A console is no caller's connection: it is
// refused with what to do instead.
#include <winsock2.h>
// winsock2.h first: windows.h would bring the older winsock.h.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "pc/door/channel.h"
#include "pc/end.h"

namespace pc::door {
namespace {

// A pipe has no room to write to wait on: it is looked for this often.
constexpr DWORD kPipeLookMs = 10;

// Winsock, started once for the run.
void StartWinsock() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started) throw ProgramEnd{2, "Winsock could not start"};
}

// Looked at with select(), which only a socket answers. (Wine 8 answers no
// getsockopt on a socket a process inherited, though it reads one, and
// tells how much has come on a pipe as on a socket.)
bool IsSocket(SOCKET s) {
  fd_set reads;
  FD_ZERO(&reads);
  FD_SET(s, &reads);
  timeval now{0, 0};
  return select(0, &reads, nullptr, nullptr, &now) != SOCKET_ERROR;
}

bool Waits(int error) { return error == WSAEWOULDBLOCK || error == WSAEINTR || error == WSAEINPROGRESS; }

class Socket final : public Channel {
 public:
  Socket(SOCKET in, SOCKET out) : in_(in), out_(out) {
    // Non-blocking for the run, blocking again after it, as boards hand
    // their sockets over.
    u_long on = 1;
    ioctlsocket(in_, FIONBIO, &on);
    if (out_ != in_) ioctlsocket(out_, FIONBIO, &on);
  }

  ~Socket() override {
    u_long off = 0;
    ioctlsocket(in_, FIONBIO, &off);
    if (out_ != in_) ioctlsocket(out_, FIONBIO, &off);
  }

  bool socket() const override { return true; }

  long long Read(char* buffer, std::size_t size) override {
    const int n = recv(in_, buffer, static_cast<int>(std::min<std::size_t>(size, 1 << 20)), 0);
    if (n > 0) return n;
    if (n == 0) return -1;  // the caller closed the connection
    return Waits(WSAGetLastError()) ? 0 : -1;
  }

  long long Write(const char* data, std::size_t size) override {
    const int most = static_cast<int>(std::min<std::size_t>(size, 1 << 20));
    if (!writeFile_) {
      const int n = send(out_, data, most, 0);
      if (n >= 0) return n;
      const int error = WSAGetLastError();
      if (error != WSAENOTSOCK) return Waits(error) ? 0 : -1;
      // Wine 8 sends on no socket a process inherited (WSAENOTSOCK) but
      // writes it as a file: it is written so from here on, each write
      // taken whole.
      writeFile_ = true;
    }
    DWORD written = 0;
    if (!WriteFile(reinterpret_cast<HANDLE>(out_), data, static_cast<DWORD>(most), &written, nullptr)) return -1;
    return written;
  }

  bool Wait(int ms, bool input, bool output) override {
    fd_set reads, writes;
    FD_ZERO(&reads);
    FD_ZERO(&writes);
    if (input) FD_SET(in_, &reads);
    if (output) FD_SET(out_, &writes);
    if (!input && !output) {
      Sleep(ms < 0 ? INFINITE : static_cast<DWORD>(ms));
      return true;
    }
    timeval timeout{ms / 1000, (ms % 1000) * 1000};
    select(0, &reads, &writes, nullptr, ms < 0 ? nullptr : &timeout);
    return true;  // a reset shows when the socket is next read or written
  }

 private:
  SOCKET in_, out_;
  bool writeFile_ = false;
};

// A pipe cannot be waited on, and not every one can be looked into without
// reading it (Wine's pipes of the host answer no PeekNamedPipe): a thread
// reads it as bytes come, into a queue the door takes them from. The queue
// is bounded, so that a flood waits in the pipe. The thread is left to the
// end of the process, blocked in its read, sharing only the queue.
class Pipes final : public Channel {
 public:
  Pipes(HANDLE in, HANDLE out) : queue_(std::make_shared<Queue>()), out_(out) {
    // A pipe that can be told not to wait takes what fits and no more;
    // another one (Wine's) is written as it takes it.
    DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
    noWait_ = SetNamedPipeHandleState(out_, &mode, nullptr, nullptr) != 0;
    std::thread(&Pipes::Reader, queue_, in).detach();
  }

  ~Pipes() override {
    DWORD mode = PIPE_READMODE_BYTE | PIPE_WAIT;
    if (noWait_) SetNamedPipeHandleState(out_, &mode, nullptr, nullptr);
  }

  bool socket() const override { return false; }

  long long Read(char* buffer, std::size_t size) override {
    std::lock_guard<std::mutex> lock(queue_->mutex);
    std::string& bytes = queue_->bytes;
    if (bytes.empty()) return queue_->ended ? -1 : 0;
    const std::size_t n = std::min(size, bytes.size());
    bytes.copy(buffer, n);
    bytes.erase(0, n);
    queue_->room.notify_one();
    return static_cast<long long>(n);
  }

  long long Write(const char* data, std::size_t size) override {
    DWORD written = 0;
    if (!WriteFile(out_, data, static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20)), &written, nullptr)) return -1;
    return written;
  }

  bool Wait(int ms, bool input, bool output) override {
    // A pipe whose reader has gone shows it only when it is next written.
    if (!input) {
      const DWORD step = output ? kPipeLookMs : INFINITE;
      Sleep(ms < 0 ? step : std::min(step, static_cast<DWORD>(ms)));
      return true;
    }
    std::unique_lock<std::mutex> lock(queue_->mutex);
    const auto ready = [this] { return !queue_->bytes.empty() || queue_->ended; };
    if (ms < 0) {
      queue_->come.wait(lock, ready);
    } else {
      queue_->come.wait_for(lock, std::chrono::milliseconds(ms), ready);
    }
    return true;
  }

 private:
  struct Queue {
    std::mutex mutex;
    std::condition_variable come, room;
    std::string bytes;
    bool ended = false;
  };
  static constexpr std::size_t kQueued = 64 << 10;

  static void Reader(std::shared_ptr<Queue> queue, HANDLE in) {
    char buffer[4096];
    for (;;) {
      DWORD read = 0;
      const bool ok = ReadFile(in, buffer, sizeof buffer, &read, nullptr) != 0;
      std::unique_lock<std::mutex> lock(queue->mutex);
      if (!ok || read == 0) {  // the board's end has closed
        queue->ended = true;
        queue->come.notify_one();
        return;
      }
      queue->bytes.append(buffer, read);
      queue->come.notify_one();
      queue->room.wait(lock, [&] { return queue->bytes.size() < kQueued; });
    }
  }

  std::shared_ptr<Queue> queue_;
  HANDLE out_;
  bool noWait_ = false;
};

[[noreturn]] void Refuse(const std::string& why) { throw ProgramEnd{2, why}; }

}  // namespace

std::unique_ptr<Channel> OpenChannel(int handle) {
  StartWinsock();
  if (handle >= 0) {
    const auto s = static_cast<SOCKET>(handle);
    if (!IsSocket(s)) {
      Refuse("the drop file's handle " + std::to_string(handle) +
             " is no socket this program was given (Winsock error " + std::to_string(WSAGetLastError()) +
             "): the board must start the door with the caller's socket inherited");
    }
    return std::make_unique<Socket>(s, s);
  }
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE);
  const auto inSocket = reinterpret_cast<SOCKET>(in), outSocket = reinterpret_cast<SOCKET>(out);
  if (IsSocket(inSocket) && IsSocket(outSocket)) return std::make_unique<Socket>(inSocket, outSocket);
  if (in != nullptr && in != INVALID_HANDLE_VALUE && out != nullptr && out != INVALID_HANDLE_VALUE &&
      GetFileType(in) == FILE_TYPE_PIPE && GetFileType(out) == FILE_TYPE_PIPE) {
    return std::make_unique<Pipes>(in, out);
  }
  if (GetFileType(in) == FILE_TYPE_CHAR || GetFileType(out) == FILE_TYPE_CHAR) {
    Refuse("standard input and output are a console (or a device), not a caller's connection: a board starts the door with "
           "DOOR32.SYS naming the caller's socket (comm type 2 and its handle) or with pipes; to fill the form "
           "in here, run mvt-appgen.exe without --door");
  }
  Refuse("standard input and output are neither a socket nor pipes: a board starts the door with DOOR32.SYS "
         "naming the caller's socket (comm type 2 and its handle) or with pipes");
}

}  // namespace pc::door
