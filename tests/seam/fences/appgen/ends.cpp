// A program that ends the process itself and runs a host command.
#include "pc/machine.h"

void Quit() {
  std::system("clear");
  if (pc::Arguments().empty()) std::abort();
  std::exit(1);
}
