// tavoeditor [FILE]: the scene graph editor. Shows a scene's records and their links as a graph;
// FILE, when given, is opened at start.
#include "editor/GraphWindow.h"
#include "platform/files/usage.h"
#include "platform/vk/VkApp.h"

int main(int argc, char **argv) {
    if (cli::asks_for_version(argc, argv))
        return cli::version("tavoeditor");
    // Answered before the display is opened, so it works without one.
    if (cli::asks_for_help(argc, argv))
        return cli::usage("usage: tavoeditor [-quiet] [FILE] [-screenshot PNG]\n"
                          "  The scene graph editor; FILE, when given, is opened at start.\n"
                          "  -quiet: no trace and no dump on standard output.\n",
                          true);
    VkApp *app = new VkApp("tavoeditor", &argc, argv, GraphWindow::options, GraphWindow::numOptions);
    GraphWindow *window = new GraphWindow("TAVOeditor");
    app->setVersionString("TAVOeditor Version1.12-beta3  1998/2/18");
    app->setBusyDialog(nullptr);
    window->show();
    if (argc > 1)
        window->openFile(argv[1]);
    app->run();
    delete app;
    return 0;
}
