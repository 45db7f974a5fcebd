// The web backend in the table of backends: in a page, the page is the host
// unless PC_BACKEND names another.
#include "pc/backends.h"
#include "pc/web/web.h"

namespace pc::web {
namespace {

std::string NoPage() { return Available() ? std::string() : "no page to run in"; }

std::unique_ptr<Backend> MakeIt(std::string& why) {
  why = NoPage();
  if (!why.empty()) return nullptr;
  return Make();
}

}  // namespace

const BackendEntry& Entry() {
  static const BackendEntry entry{"web", &NoPage, &MakeIt, nullptr, true};
  return entry;
}

}  // namespace pc::web
