// What every converter does with its files: reads the input whole, writes
// the output whole, and on any failure stops with the file and the reason
// (exit code 1), so that the build stops at the converter and not later on
// a missing or torn asset.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace tools {

inline const char* g_tool = "";  // the converter's name, for its messages

[[noreturn]] inline void Fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", g_tool, message.c_str());
  std::exit(1);
}

// A directory opens, and fails at its first read ("Is a directory").
inline std::vector<unsigned char> ReadFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) Fail("cannot read " + path + ": " + std::strerror(errno));
  std::vector<unsigned char> bytes;
  unsigned char buffer[1 << 16];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  const int error = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (error != 0) Fail("cannot read " + path + ": " + std::strerror(error));
  return bytes;
}

inline std::string ReadText(const std::string& path) {
  const std::vector<unsigned char> bytes = ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// Every write is checked, and the close too (a full disk may only tell
// there). A torn output that is a plain file is removed, so that no later
// build takes it for done; anything else at the name (a device) is left be.
inline void WriteFile(const std::string& path, const void* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) Fail("cannot write " + path + ": " + std::strerror(errno));
  int error = 0;
  if (std::fwrite(data, 1, size, file) != size || std::fflush(file) != 0) error = errno;
  if (std::fclose(file) != 0 && error == 0) error = errno;
  if (error == 0) return;
  std::error_code ignored;
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ignored))) {
    std::filesystem::remove(path, ignored);
  }
  Fail("cannot write " + path + ": " + std::strerror(error));
}

inline void WriteFile(const std::string& path, const std::string& text) { WriteFile(path, text.data(), text.size()); }

// Runs a converter's body; what it throws (memory, a library's failure) ends
// it with the input's name and the reason, not with an abort.
template <typename Body>
int Guarded(const char* tool, const char* input, Body body) {
  g_tool = tool;
  try {
    return body();
  } catch (const std::exception& e) {
    Fail(std::string(input) + ": " + e.what());
  }
}

}  // namespace tools
