// The 3-D view's benchmark program (bench/scene3d.sh):
//   scene3d_bench --orbit FILE SECONDS    opens FILE in the editor with its 3-D view at 800x600,
//                                         orbits it by a left drag of real pointer events (xdotool)
//                                         and counts the frames swapped; with --full-detail, without
//                                         levels of detail (the baseline)
//   scene3d_bench --yardstick SECONDS     a bare clear-and-swap loop in an 800x600 GLX window
// Each measuring mode prints one line of figures on standard error (standard output carries the
// editor's trace).
#include "editor/GraphWindow.h"
#include "editor/view3d/View3DWindow.h"
#include "editor/view3d/scene_view.h"
#include "platform/vk/VkApp.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/IntrinsicP.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char **environ;

namespace {

constexpr int viewWidth = 800, viewHeight = 600;

double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Runs the event loop until `done` or `seconds` have passed. A tick every few milliseconds brings
// the loop back to look: drawing happens in a work procedure, after which the loop would otherwise
// wait for the next event.
template <class Done> void runUntil(XtAppContext app, double seconds, Done done) {
    double end = now() + seconds;
    while (!done() && now() < end) {
        bool tick = false;
        XtAppAddTimeOut(
            app, 5, [](XtPointer flag, XtIntervalId *) { *static_cast<bool *>(flag) = true; }, &tick);
        while (!tick)
            XtAppProcessEvent(app, XtIMAll);
    }
}

pid_t spawnShell(const std::string &command) {
    pid_t pid = 0;
    const char *args[] = {"sh", "-c", command.c_str(), nullptr};
    if (posix_spawnp(&pid, "sh", nullptr, nullptr, const_cast<char **>(args), environ) != 0)
        return -1;
    return pid;
}

int orbit(const char *path, double seconds, bool fullDetail) {
    static char arg0[] = "tavoeditor", xrm[] = "-xrm", w[] = "*view3dArea.width: 800",
                h[] = "*view3dArea.height: 600";
    static char *argv[] = {arg0, xrm, w, xrm, h, nullptr};
    int argc = 5;
    VkApp *app = new VkApp("tavoeditor", &argc, argv);
    auto *window = new GraphWindow("TAVOeditor");
    window->show();
    app->handlePendingEvents();
    double opened = now();
    window->openFile(path);
    if (!window->open3DView())
        return 1;
    View3DWindow *view = window->view3D();
    view->sceneView().setFullDetail(fullDetail);
    XtAppContext context = app->appContext();
    runUntil(context, 60, [&] { return view->framesSwapped() > 0; });
    double firstFrame = now() - opened;
    std::size_t triangles = view->sceneView().scene().triangle_count();

    // A left drag that swings back and forth inside the screen for longer than the measurement:
    // motions every 2 ms, far more often than frames come.
    Widget area = view->drawingArea();
    Window child;
    int x = 0, y = 0;
    XTranslateCoordinates(XtDisplay(area), XtWindow(area), DefaultRootWindow(XtDisplay(area)), viewWidth / 2,
                          viewHeight / 2, &x, &y, &child);
    std::string drag = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1";
    int moves = static_cast<int>((seconds + 2) / 0.002);
    for (int i = 0; i < moves; ++i)
        drag += (i / 100) % 2 ? " mousemove_relative -- -3 1 sleep 0.002"
                              : " mousemove_relative -- 3 -1 sleep 0.002";
    drag += " mouseup 1";
    pid_t dragger = spawnShell(drag);
    if (dragger < 0)
        return 1;
    double yaw = view->camera().yaw;
    runUntil(context, 10, [&] { return view->camera().yaw != yaw; });
    unsigned long frames0 = view->framesSwapped();
    double start = now();
    runUntil(context, seconds, [] { return false; });
    unsigned long frames = view->framesSwapped() - frames0;
    double elapsed = now() - start;
    kill(dragger, SIGTERM);
    waitpid(dragger, nullptr, 0);
    // The drag was cut short with the button down: let it go, or the next run's press is lost.
    pid_t release = spawnShell("xdotool mouseup 1");
    if (release > 0)
        waitpid(release, nullptr, 0);
    std::fprintf(stderr,
                 "orbit%s: %zu triangles, %zu drawn in the last frame, %lu frames in %.3f s, %.2f frames/s, "
                 "first frame %.3f s after open\n",
                 fullDetail ? " full detail" : "", triangles, view->sceneView().trianglesDrawn(), frames, elapsed,
                 frames / elapsed, firstFrame);
    delete app;
    return 0;
}

int yardstick(double seconds) {
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 4,   GLX_GREEN_SIZE, 4, GLX_BLUE_SIZE,
                        4,        GLX_DEPTH_SIZE,   16,           None};
    XVisualInfo *visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    if (!visual)
        return 1;
    Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes wa{};
    wa.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    wa.event_mask = StructureNotifyMask;
    Window window = XCreateWindow(display, root, 0, 0, viewWidth, viewHeight, 0, visual->depth, InputOutput,
                                  visual->visual, CWColormap | CWEventMask, &wa);
    XMapWindow(display, window);
    for (XEvent e; XNextEvent(display, &e), e.type != MapNotify;)
        ;
    GLXContext context = glXCreateContext(display, visual, nullptr, True);
    glXMakeCurrent(display, window, context);
    glViewport(0, 0, viewWidth, viewHeight);
    unsigned long frames = 0;
    double start = now(), elapsed = 0;
    for (; (elapsed = now() - start) < seconds; ++frames) {
        glClearColor(float(frames % 2), 0.3f, 0.4f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glXSwapBuffers(display, window);
    }
    std::fprintf(stderr, "yardstick: %lu frames in %.3f s, %.2f frames/s\n", frames, elapsed,
                 frames / elapsed);
    glXMakeCurrent(display, None, nullptr);
    glXDestroyContext(display, context);
    XCloseDisplay(display);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if ((argc == 4 || (argc == 5 && std::strcmp(argv[4], "--full-detail") == 0)) &&
        std::strcmp(argv[1], "--orbit") == 0)
        return orbit(argv[2], std::atof(argv[3]), argc == 5);
    if (argc == 3 && std::strcmp(argv[1], "--yardstick") == 0)
        return yardstick(std::atof(argv[2]));
    std::fprintf(stderr,
                 "usage: scene3d_bench --orbit FILE SECONDS [--full-detail] | --yardstick SECONDS\n");
    return 2;
}
