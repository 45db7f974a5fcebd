// appgen: the group's application generator.
#include "appgen/generator.h"
#include "pc/machine.h"
#include "textui/direct_output.h"

namespace {

// Start-up in order: the run time and its console (the machine), the
// adapter check of the direct writers, then the generator.
void Main() {
  textui::DetectAdapter();
  appgen::RunGenerator();
}

}  // namespace

int main(int argc, char** argv) { return pc::Run(argc, argv, pc::Program::kAppgen, &Main); }
