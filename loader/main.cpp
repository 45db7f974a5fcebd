#include "loader/flow.h"
#include "pc/machine.h"

int main(int argc, char** argv) { return pc::Run(argc, argv, pc::Program::kLoader, &loader::Main); }
