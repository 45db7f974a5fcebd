// embed SYMBOL INPUT OUTPUT.cpp
// Writes a C++ source that holds the bytes of INPUT as mvt::data::SYMBOL.
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tool_io.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: embed SYMBOL INPUT OUTPUT.cpp\n";
    return 2;
  }
  return tools::Guarded("embed", argv[2], [&] {
    const std::string symbol = argv[1];
    const std::vector<unsigned char> bytes = tools::ReadFile(argv[2]);
    std::ostringstream out;
    out << "// Generated from " << argv[2] << " by tools/embed. Do not edit.\n"
        << "#include <cstddef>\n"
        << "namespace mvt::data {\n"
        << "extern const unsigned char " << symbol << "[];\n"
        << "extern const std::size_t " << symbol << "Size;\n"
        << "alignas(16) const unsigned char " << symbol << "[] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (i % 16 == 0) out << "\n  ";
      out << static_cast<unsigned>(bytes[i]) << ",";
    }
    if (bytes.empty()) out << "0";
    out << "\n};\n"
        << "const std::size_t " << symbol << "Size = " << bytes.size() << ";\n"
        << "}  // namespace mvt::data\n";
    tools::WriteFile(argv[3], out.str());
    return 0;
  });
}
