// Modules through the dynamic loader, found beside the program: its folder,
// then PC_MODULE_DIR (a path from there).
#include "pc/module.h"

#include <dlfcn.h>
#include <unistd.h>

namespace pc::module {

void* Entry(const char* name, const char* entry, std::string& error) {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  path.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  path = path.substr(0, path.rfind('/') + 1) + PC_MODULE_DIR + "/" + name + ".so";
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* found = handle != nullptr ? dlsym(handle, entry) : nullptr;
  if (found == nullptr) {
    const char* why = dlerror();
    error = why != nullptr ? why : path;
  }
  return found;
}

}  // namespace pc::module
