#include "pc/headless/video.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#ifndef _WIN32
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "pc/end.h"
#include "pc/host.h"
#include "pc/image/scale.h"

namespace pc::headless {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// Windows' kit starts no ffmpeg: a video is its frames and its sound.
std::string FindFfmpeg() { return {}; }
pid_t Spawn(const std::vector<std::string>&, int*) { return -1; }
#else
// The ffmpeg program on PATH, or empty.
std::string FindFfmpeg() {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string dir = dirs.substr(start, end - start);
    const std::string candidate = (dir.empty() ? "." : dir) + "/ffmpeg";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// Starts a program with its arguments as they stand (no shell reads them);
// with stdinPipe, returns the write end of a pipe to its standard input.
pid_t Spawn(const std::vector<std::string>& args, int* stdinPipe) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int fds[2] = {-1, -1};
  if (stdinPipe != nullptr) {
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  }
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (stdinPipe != nullptr) {
    close(fds[0]);
    if (failed != 0) {
      close(fds[1]);
    } else {
      *stdinPipe = fds[1];
    }
  }
  return failed == 0 ? pid : -1;
}
#endif

// A path as ffmpeg is to take it: always a local file, never an option, a
// device or a network address, whatever the setting holds.
std::string FileArgument(const std::string& path) { return "file:" + path; }

#ifdef _WIN32
bool Succeeded(pid_t) { return false; }
#else
bool Succeeded(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif

// Codecs that the containers below take as they are: the encoded frames
// are copied into them, not encoded again.
bool TakesH264(const std::string& path) {
  const std::string ext = fs::path(path).extension().string();
  return ext == ".mp4" || ext == ".mkv" || ext == ".mov" || ext == ".m4v";
}

}  // namespace

VideoRecorder::VideoRecorder(std::string path, std::string soundPath)
    : path_(std::move(path)), soundPath_(std::move(soundPath)), keepSound_(!soundPath_.empty()) {
  const std::string ffmpeg = FindFfmpeg();
  if (ffmpeg.empty()) {
    fs::path dir = fs::path(path_);
    dir.replace_extension();
    framesDir_ = dir.string() + "-frames";
    std::error_code error;
    fs::create_directories(framesDir_, error);
    if (error) throw ProgramEnd{2, "PC_VIDEO: cannot make the folder " + framesDir_ + ": " + error.message()};
    if (!keepSound_) soundPath_ = framesDir_ + "/sound.wav";
    std::fprintf(stderr,
                 "%s: ffmpeg is not installed, so instead of %s the run is recorded as numbered PNG frames "
                 "(70 a second) in %s/ and its sound in %s\n",
                 host::ProgramName().c_str(), path_.c_str(), framesDir_.c_str(), soundPath_.c_str());
    return;
  }
  if (!keepSound_) soundPath_ = path_ + ".sound.wav";
  videoOnly_ = path_ + ".frames.mkv";
  // The frames go in as raw pixels and are encoded as they come.
  char size[32];
  std::snprintf(size, sizeof size, "%dx%d", kWidth, kHeight);
  encoder_ = Spawn({ffmpeg, "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo", "-pixel_format",
                    "rgb24", "-video_size", size, "-framerate", "70", "-i", "pipe:0", "-c:v", "libx264", "-preset",
                    "veryfast", "-crf", "16", "-pix_fmt", "yuv420p", FileArgument(videoOnly_)},
                   &pipe_);
  // A write after ffmpeg has ended must fail, not end the run by a signal.
#ifdef SIGPIPE
  signal(SIGPIPE, SIG_IGN);
#endif
  if (encoder_ < 0) throw ProgramEnd{2, "headless: cannot start " + ffmpeg + " for " + path_};
}

VideoRecorder::~VideoRecorder() {
  if (pipe_ >= 0) close(pipe_);
  if (encoder_ > 0) Succeeded(encoder_);
}

void VideoRecorder::AddFrame(const image::Picture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return;
  const image::Picture scaled = image::ScalePicture(picture, kWidth, kHeight);
  const image::Picture* frame = &scaled;
  if (!framesDir_.empty()) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06llu.png", static_cast<unsigned long long>(frames_));
    if (!image::WritePng(framesDir_ + name, *frame, image::Packing::kQuick)) {
      throw ProgramEnd{2, "PC_VIDEO: cannot write " + framesDir_ + name};
    }
  } else if (pipe_ >= 0) {
    const std::uint8_t* data = frame->rgb.data();
    std::size_t left = frame->rgb.size();
    while (left > 0) {
      const ssize_t n = write(pipe_, data, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw ProgramEnd{2, "headless: ffmpeg stopped taking the frames of " + path_};
      data += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  ++frames_;
}

void VideoRecorder::Close() {
  if (closed_) return;
  closed_ = true;
  if (!framesDir_.empty()) return;
  close(pipe_);
  pipe_ = -1;
  const bool encoded = Succeeded(encoder_);
  encoder_ = -1;
  if (!encoded) throw ProgramEnd{2, "headless: ffmpeg could not encode the frames of " + path_};
  std::vector<std::string> args = {FindFfmpeg(), "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
                                   "-i", FileArgument(videoOnly_)};
  const bool sound = fs::exists(soundPath_);
  if (sound) args.insert(args.end(), {"-i", FileArgument(soundPath_), "-map", "0:v:0", "-map", "1:a:0"});
  if (TakesH264(path_)) args.insert(args.end(), {"-c:v", "copy"});
  args.push_back(FileArgument(path_));
  const pid_t mux = Spawn(args, nullptr);
  const bool muxed = mux > 0 && Succeeded(mux);
  std::error_code ignored;
  fs::remove(videoOnly_, ignored);
  if (!keepSound_) fs::remove(soundPath_, ignored);
  if (!muxed) throw ProgramEnd{2, "headless: ffmpeg could not write " + path_};
}

}  // namespace pc::headless
