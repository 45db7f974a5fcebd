/*
 * Passes the command line, a description of the program and loader::Main to pc::Run, whose result
 * becomes the exit code.
 */
#include "loader/flow.h"
#include "pc/machine.h"

namespace {

// The last sentence of the about text is chosen at compile time: Windows builds point to
// README.txt, the others to the manual page.
const pc::Description kLoader{
    .name = "loader",
    .backend = "window",
    .withoutDisplay = "terminal",
    .withoutHost = "PC_BACKEND=headless runs it without a screen",
    .arguments = "[/#]",
    .about = "The advertisement intro of Morvantine (MvT): VGA graphics with AdLib music. A key ends\n"
             "the scroller, a second key the title scene. With /# as its last argument the music\n"
#ifdef _WIN32
             "player prints its banner line first. The kit's README.txt tells more.",
#else
             "player prints its banner line first. The manual page tells more: man mvt-loader.",
#endif
    .playsMusic = true,
};

}  // namespace

int main(int argc, char** argv) { return pc::Run(argc, argv, kLoader, &loader::Main); }
