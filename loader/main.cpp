#include "loader/flow.h"
#include "pc/machine.h"

namespace {

const pc::Description kLoader{
    "loader", "window",
    "loader: standard input and output are not a terminal; set PC_BACKEND=headless to run it without one",
    "loader: no display found; set PC_BACKEND=headless to run it without a window", "terminal"};

}  // namespace

int main(int argc, char** argv) { return pc::Run(argc, argv, kLoader, &loader::Main); }
