// The headless backend in the table of backends: it runs anywhere.
#include "pc/backends.h"
#include "pc/headless/headless.h"

namespace pc::headless {
namespace {

std::string Anywhere() { return {}; }
std::unique_ptr<Backend> MakeIt(std::string&) { return Make(); }

}  // namespace

const BackendEntry& Entry() {
  static const BackendEntry entry{"headless", &Anywhere, &MakeIt};
  return entry;
}

}  // namespace pc::headless
