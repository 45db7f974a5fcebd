// The machine's settings: environment variables, read once at start.
#pragma once

#include <string>
#include <string_view>

namespace pc::settings {

// The value of a setting, or "" when it is not set.
std::string Get(const char* name);

// Ends the program before it draws anything: names the setting, the bad value
// and what it accepts; exit code 2.
[[noreturn]] void Bad(std::string_view name, std::string_view value, std::string_view accepted);

}  // namespace pc::settings
