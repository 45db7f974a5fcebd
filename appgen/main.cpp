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
    .name = "appgen",
    .backend = "terminal",
    .withoutHost = "PC_BACKEND=headless (with PC_KEYS) runs it without a screen",
    .arguments = "[--door DROPFILE]",
    .about = "The Application Generator v2.0 of Morvantine (MvT): a full-screen text-mode questionnaire\n"
             "that writes your application to the group, named by your initials (XYZ-MVT.APP), in the\n"
             "current folder. A board runs it as a door with --door and the caller's drop file\n"
             "(DOOR32.SYS or DOOR.SYS): the caller fills it in over the connection, and the file lands\n"
#ifdef _WIN32
             "in the caller's folder under PC_DOOR_FOLDER. The kit's README.txt tells more.",
#else
             "in the caller's folder under PC_DOOR_FOLDER. The manual page tells more: man mvt-appgen.",
#endif
    .door = true,
};

}  // namespace

int main(int argc, char** argv) { return pc::Run(argc, argv, kAppgen, &Main); }
