// The door backend in the table of backends: chosen by --door FILE alone,
// never by PC_BACKEND, and only for a program that runs as a door.
#include "pc/backends.h"
#include "pc/door/door.h"
#include "pc/door/drop_file.h"

namespace pc::door {
namespace {

// Wherever a board starts it: the drop file says where the caller is.
std::string Anywhere() { return {}; }

std::unique_ptr<Backend> MakeIt(std::string&) {
  const Settings chosen = ReadSettings();
  return Make(chosen, ReadDropFile(OptionArgument()));
}

}  // namespace

const BackendEntry& Entry() {
  static const BackendEntry entry{"door", &Anywhere, &MakeIt, nullptr, false, "--door"};
  return entry;
}

}  // namespace pc::door
