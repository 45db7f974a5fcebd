#include "pc/settings.h"

#include <cstdlib>

#include "pc/machine.h"

namespace pc::settings {

std::string Get(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

void Bad(std::string_view name, std::string_view value, std::string_view accepted) {
  throw ProgramEnd{2, "setting " + std::string(name) + "=\"" + std::string(value) + "\" is not accepted: " +
                          std::string(accepted)};
}

}  // namespace pc::settings
