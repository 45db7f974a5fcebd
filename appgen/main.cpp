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

const pc::Description kAppgen{
    "appgen", "terminal",
    "appgen: standard input and output are not a terminal; set PC_BACKEND=headless (with PC_KEYS) to run it "
    "without one",
    "appgen: no display found; set PC_BACKEND=headless (with PC_KEYS) to run it without a window"};

}  // namespace

int main(int argc, char** argv) { return pc::Run(argc, argv, kAppgen, &Main); }
