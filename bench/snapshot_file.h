// The bytes of a headless snapshot file (NAME.frame, NAME.dac) for the
// picture tools, which end with a message when it is not of the size given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

inline std::vector<std::uint8_t> ReadSnapshotFile(const char* path, std::size_t size) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() != size) {
    std::fprintf(stderr, "%s: not a file of %zu bytes\n", path, size);
    std::exit(1);
  }
  return bytes;
}
