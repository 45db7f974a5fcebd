// Libraries that only some runs use (libpng for snapshots, screenshots and
// videos; zlib for compressed pictures), loaded by their versioned names the
// first time they are needed, so that a run that needs none loads none: a
// program in a terminal loads what it shows the screen with and no more.
#pragma once

#include <string>

namespace pc::library {

class Library {
 public:
  // `soname` as the dynamic loader finds it (libz.so.1), `package` the
  // Debian package that installs it, for the message when it is missing.
  constexpr Library(const char* soname, const char* package) : soname_(soname), package_(package) {}

  // Loads it on the first call; whether it is there. Only from one thread
  // at a time (the program's).
  bool Ready();
  // Why it is not: "cannot load libz.so.1 (Debian package zlib1g): ...".
  const std::string& Error() const { return error_; }
  // A function of it, nullptr where it has none by that name; after Ready().
  template <typename F>
  F* Function(const char* name) {
    return reinterpret_cast<F*>(Address(name));
  }

 private:
  void* Address(const char* name);

  const char* soname_;
  const char* package_;
  bool tried_ = false;
  void* handle_ = nullptr;
  std::string error_;
};

Library& Png();   // libpng16.so.16
Library& Zlib();  // libz.so.1
Library& Telnet();  // libtelnet.so.2, for a door

}  // namespace pc::library
