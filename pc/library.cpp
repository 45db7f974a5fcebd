#include "pc/library.h"

#include <dlfcn.h>

namespace pc::library {

bool Library::Ready() {
  if (!tried_) {
    tried_ = true;
    // Local: the program's own symbols stay its own, and a library loaded
    // stays loaded to the end, as what was made with it may outlive its user.
    handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      const char* why = dlerror();
      error_ = std::string("cannot load ") + soname_ + " (Debian package " + package_ + ")" +
               (why != nullptr ? std::string(": ") + why : std::string());
    }
  }
  return handle_ != nullptr;
}

void* Library::Address(const char* name) {
  if (!Ready()) return nullptr;
  void* found = dlsym(handle_, name);
  if (found == nullptr) error_ = std::string(soname_) + " has no " + name;
  return found;
}

Library& Png() {
  static Library png("libpng16.so.16", "libpng16-16");
  return png;
}

Library& Zlib() {
  static Library zlib("libz.so.1", "zlib1g");
  return zlib;
}

Library& Telnet() {
  static Library telnet("libtelnet.so.2", "libtelnet2");
  return telnet;
}

}  // namespace pc::library
