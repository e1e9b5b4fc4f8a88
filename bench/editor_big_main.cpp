// editor_big_bench FILE: the editor on a large scene, through its real window on the current
// display, as a user meets it. Opens FILE (timed until the window has handled everything the open
// caused and is ready for input), opens one object's subtree, draws a link with the real pointer
// (xdotool) in edit mode, undoes it with the real Ctrl+Z (timed from the key press to the graph
// redrawn), and quits with Ctrl+Q. Prints "open T s", "undo U ms", the node count and the peak
// memory on standard error (and the time of one zoom step, with how many nodes are shown), and the wall-clock time of the Ctrl+Q press ("quit pressed S"), so the
// script can time the quit to the end of the process.
#include "editor/GraphWindow.h"
#include "platform/vk/SgGraph.h"
#include "platform/vk/VkApp.h"
#include "platform/vk/VkMenu.h"
#include "tavo/edit/history.h"
#include "tavo/tables.h"

#include <X11/StringDefs.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Handles events until the display has nothing more to send: every request answered, every
// exposure drawn.
void settle() {
    Display *dpy = theApplication->display();
    for (int idle = 0; idle < 2;) {
        XSync(dpy, False);
        // X events only: timers (a text field's blinking cursor) are always pending.
        if (XPending(dpy)) {
            theApplication->handlePendingEvents();
            idle = 0;
        } else {
            ++idle;
        }
    }
}

bool run(const std::string &command) {
    return std::system(command.c_str()) == 0;
}

std::string screenPoint(Widget w) {
    Display *dpy = XtDisplay(w);
    int x = 0, y = 0;
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XtNwidth, &width, XtNheight, &height, nullptr);
    Window child;
    XTranslateCoordinates(dpy, XtWindow(w), DefaultRootWindow(dpy), width / 2, height / 2, &x, &y, &child);
    return std::to_string(x) + " " + std::to_string(y);
}

// Without a window manager nobody gives the window the keyboard: the keys go where the focus is.
void focus(GraphWindow *window) {
    Display *dpy = XtDisplay(window->shellWidget());
    XSetInputFocus(dpy, XtWindow(window->shellWidget()), RevertToPointerRoot, CurrentTime);
    XSync(dpy, False);
}

int shownNodes(VkGraph *graph) {
    int shown = 0;
    for (VkNode *n : graph->nodes())
        shown += n->baseWidget() && XtIsManaged(n->baseWidget());
    return shown;
}

int fail(const char *what) {
    std::fprintf(stderr, "editor_big_bench: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2)
        return fail("usage: editor_big_bench FILE");
    // As `tavoeditor -quiet` runs: the trace and dump of a large scene would be timed too.
    int quietArgc = 2;
    char quiet[] = "-quiet";
    char *quietArgv[] = {argv[0], quiet, nullptr};
    VkApp app("tavoeditor", &quietArgc, quietArgv, GraphWindow::options, GraphWindow::numOptions);
    auto *window = new GraphWindow("TAVOeditor");
    window->show();
    settle();

    auto start = Clock::now();
    window->openFile(argv[1]);
    settle();
    double open = std::chrono::duration<double>(Clock::now() - start).count();
    int nodes = window->graph()->numNodes();

    // One object's subtree opened (the scene opens collapsed), part_0 and mat_0 on the screen.
    VkGraph *graph = window->graph();
    VkNode *object = graph->find("obj_0");
    if (!object)
        return fail("no obj_0 in the scene");
    window->selectNode(object->name());
    settle();
    if (object->collapsed())
        window->toggleCollapsed(object);
    VkNode *part = graph->find("part_0"), *mat = graph->find("mat_0");
    if (!part || !mat || !part->baseWidget() || !mat->baseWidget())
        return fail("part_0 and mat_0 are not shown once obj_0 is expanded");
    window->selectNode(part->name());
    settle();
    auto *toggle = dynamic_cast<VkMenuToggle *>(window->menu()->findNamedItem("Edit Mode"));
    if (toggle)
        toggle->setStateAndNotify(true);
    settle();
    // The link part_0 -> mat_0, drawn with the pointer.
    if (!run("xdotool mousemove --sync " + screenPoint(part->baseWidget()) + " mousedown 1 mousemove --sync " +
             screenPoint(mat->baseWidget()) + " sleep 0.05 mouseup 1"))
        return fail("xdotool failed");
    for (int i = 0; i < 200 && !history::can_undo(); ++i) {
        settle();
        usleep(5000);
    }
    if (!history::can_undo())
        return fail("the drawn link part_0 -> mat_0 was not taken");

    // Undo with the key: from the press to the graph redrawn.
    focus(window);
    start = Clock::now();
    if (!run("xdotool key ctrl+z"))
        return fail("xdotool failed");
    while (history::can_undo())
        theApplication->handlePendingEvents();
    settle();
    double undo = std::chrono::duration<double, std::milli>(Clock::now() - start).count();

    // Zooming out and in again, each step redrawn (the graph as opened shows thousands of nodes).
    start = Clock::now();
    window->setZoom(0.8);
    settle();
    window->setZoom(1.0);
    settle();
    double zoom = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / 2;

    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "nodes %d\nshown %d\nopen %.3f s\nundo %.1f ms\nzoom %.1f ms\npeak %ld MB\n", nodes,
                 shownNodes(graph), open, undo, zoom, usage.ru_maxrss / 1024);
    // Quit as the user does; the script times it to the end of the process.
    std::fprintf(stderr, "quit pressed %.6f\n",
                 std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
    std::fflush(stderr);
    focus(window);
    if (!run("xdotool key ctrl+q"))
        return fail("xdotool failed");
    app.run();
    return 0;
}
