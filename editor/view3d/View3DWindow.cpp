// The 3-D view's window: a shell beside the main window holding the view's controls and an
// OpenGL drawing area, and the mouse and key gestures that move its camera.
#include "editor/view3d/View3DWindow.h"

#include "editor/view3d/gl_screen.h"
#include "editor/view3d/scene_view.h"

// The GLw header declares its widget class without "extern" (its GLAPI is only a visibility
// attribute), which C++ takes as a definition of a second, empty variable: declare it here instead.
#define glwMDrawingAreaWidgetClass glwMDrawingAreaWidgetClassDeclaredBelow
#include <GL/GLwMDrawA.h>
#undef glwMDrawingAreaWidgetClass
// Names the widget class that the GLw library defines. The header's own declaration went to the
// renamed variable, which nothing here uses.
extern "C" WidgetClass glwMDrawingAreaWidgetClass;
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Shell.h>
#include <X11/keysym.h>
#include <Xm/AtomMgr.h>
#include <Xm/Form.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Scale.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// The drawing area's size unless resources say otherwise.
constexpr Dimension defaultWidth = 480, defaultHeight = 360;
// The time slider counts tenths of a second.
constexpr int sliderSteps = 10;
// Play advances the animations this often.
constexpr unsigned long playIntervalMs = 20;
// A press and release nearer than this is a click (pick), not a drag.
constexpr int clickSlop = 3;

// Only differences between two readings mean anything. The steady clock does not jump when the
// system time is set, so neither does a playing animation.
double clockSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// `self` comes back to the callback as untyped client data and is cast to View3DWindow there, so
// it must be passed as exactly that pointer type.
Widget pushButton(Widget parent, const char *name, XtCallbackProc callback, void *self) {
    Widget button = XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, parent, nullptr);
    XtAddCallback(button, XmNactivateCallback, callback, self);
    return button;
}

} // namespace

// The visual is chosen before any widget exists, so a failure leaves nothing to undo. On success
// the window takes over the visual and frees it in its destructor.
std::unique_ptr<View3DWindow> View3DWindow::create(Widget parentShell, PickHandler onPick, std::string &why) {
    Display *display = XtDisplay(parentShell);
    XVisualInfo *visual = view3d::chooseVisual(display, XScreenNumberOfScreen(XtScreen(parentShell)), why);
    if (!visual)
        return nullptr;
    return std::unique_ptr<View3DWindow>(new View3DWindow(parentShell, visual, std::move(onPick)));
}

// The order matters: the controls come before the drawing area, which is attached below them, and
// sceneReplaced comes last because it sets the slider. No GL context exists yet; ginitCallback
// makes it when the area is realized.
View3DWindow::View3DWindow(Widget parentShell, XVisualInfo *visual, PickHandler onPick)
    : _visual(visual), _onPick(std::move(onPick)), _scene(std::make_unique<view3d::SceneView>()) {
    // The shell takes the drawing visual too, so that its children's windows can be made in it
    // without a mismatch of depth or colour map.
    _colormap = XCreateColormap(XtDisplay(parentShell), RootWindowOfScreen(XtScreen(parentShell)),
                                visual->visual, AllocNone);
    _shell = XtVaCreatePopupShell("view3d", topLevelShellWidgetClass, parentShell, XmNvisual, visual->visual,
                                  XmNdepth, visual->depth, XmNcolormap, _colormap, XmNtitle, "3D View",
                                  XmNdeleteResponse, XmDO_NOTHING, nullptr);
    Atom deleteWindow = XmInternAtom(XtDisplay(_shell), const_cast<char *>("WM_DELETE_WINDOW"), False);
    // Together with XmDO_NOTHING above, closing from the window manager only runs closeCallback.
    // Motif's default would destroy the shell while this object still holds its widgets.
    XmAddWMProtocolCallback(_shell, deleteWindow, closeCallback, this);
    Widget form = XtVaCreateManagedWidget("view3dForm", xmFormWidgetClass, _shell, nullptr);
    buildControls(form);
    // The row of controls is not kept in a field, so it is reached as the parent of one of its
    // buttons.
    Widget controls = XtParent(_playToggle);
    _area = XtVaCreateManagedWidget("view3dArea", glwMDrawingAreaWidgetClass, form, GLwNvisualInfo, visual,
                                    XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, controls,
                                    XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                                    XmNbottomAttachment, XmATTACH_FORM, XmNtraversalOn, True, nullptr);
    Dimension width = 0, height = 0;
    XtVaGetValues(_area, XmNwidth, &width, XmNheight, &height, nullptr);
    // A size under 16 is taken to mean that no resource set one; a larger one is left as the user
    // configured it.
    if (width < 16 || height < 16)
        XtVaSetValues(_area, XmNwidth, defaultWidth, XmNheight, defaultHeight, nullptr);
    // Keys F and C reach the view without a click in it first.
    XtVaSetValues(form, XmNinitialFocus, _area, nullptr);
    XtAddCallback(_area, GLwNginitCallback, ginitCallback, this);
    XtAddCallback(_area, GLwNexposeCallback, exposeCallback, this);
    // Resizing shares the expose callback because draw reads the area's size afresh for each
    // frame.
    XtAddCallback(_area, GLwNresizeCallback, exposeCallback, this);
    XtAddEventHandler(_area, ButtonPressMask | ButtonReleaseMask | ButtonMotionMask | KeyPressMask, False,
                      inputHandler, this);
    // Needs the area's final width, so it comes after the default size is set.
    placeBesideParent(parentShell);
    sceneReplaced();
}

View3DWindow::~View3DWindow() {
    // Work procedures and timers hold a bare pointer to this object and would run on freed memory
    // if they outlived it.
    if (_drawPending)
        XtRemoveWorkProc(_drawPending);
    if (_playTimer)
        XtRemoveTimeOut(_playTimer);
    // The scene's GL objects go while their context is current.
    if (_context && XtIsRealized(_area))
        GLwDrawingAreaMakeCurrent(_area, static_cast<GLXContext>(_context));
    // Reset by hand, because members are otherwise destroyed after this body, when the context is
    // already gone.
    _scene.reset();
    Display *display = XtDisplay(_shell);
    if (_context) {
        // GLX puts off destroying a context while it is current, so it is released first.
        glXMakeCurrent(display, None, nullptr);
        glXDestroyContext(display, static_cast<GLXContext>(_context));
    }
    // The shell was created with this colour map and visual, so both are freed only after it.
    // `display` was read earlier because it comes from the shell.
    XtDestroyWidget(_shell);
    XFreeColormap(display, _colormap);
    XFree(_visual);
}

void View3DWindow::buildControls(Widget form) {
    Widget controls = XtVaCreateManagedWidget(
        "view3dControls", xmRowColumnWidgetClass, form, XmNorientation, XmHORIZONTAL, XmNtopAttachment,
        XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    pushButton(controls, "Frame All", frameAllCallback, this);
    pushButton(controls, "Scene Camera", sceneCameraCallback, this);
    _playToggle = XtVaCreateManagedWidget("Play", xmToggleButtonWidgetClass, controls, nullptr);
    XtAddCallback(_playToggle, XmNvalueChangedCallback, playCallback, this);
    // The scale holds whole tenths, and one decimal point makes it show 25 as 2.5. This maximum is
    // only a start; updateSlider sets the real one from the scene's duration.
    _slider = XtVaCreateManagedWidget("time", xmScaleWidgetClass, controls, XmNorientation, XmHORIZONTAL,
                                      XmNminimum, 0, XmNmaximum, sliderSteps, XmNdecimalPoints, 1,
                                      XmNshowValue, True, XmNscaleWidth, 200, nullptr);
    XtAddCallback(_slider, XmNvalueChangedCallback, sliderCallback, this);
    // The drag callback follows the thumb while it moves; the value-changed one reports the final
    // value.
    XtAddCallback(_slider, XmNdragCallback, sliderCallback, this);
}

void View3DWindow::placeBesideParent(Widget parentShell) {
    // Right of the main window where the screen has room, else against the screen's right edge.
    Position x = 0, y = 0;
    Dimension width = 0;
    XtVaGetValues(parentShell, XmNx, &x, XmNy, &y, XmNwidth, &width, nullptr);
    Dimension areaWidth = 0;
    XtVaGetValues(_area, XmNwidth, &areaWidth, nullptr);
    int screenWidth = WidthOfScreen(XtScreen(parentShell));
    // With the main window at x 100 and 800 wide, the view wants 908. A 1920 screen and a 480 area
    // allow up to 1432, so 908 stands; a 1280 screen allows only 792, so the view overlaps the
    // main window.
    int left = std::min<int>(x + width + 8, screenWidth - areaWidth - 8);
    // Where the screen is narrower than the area, the left edge is held at 0.
    XtVaSetValues(_shell, XmNx, std::max(left, 0), XmNy, y, nullptr);
}

void View3DWindow::show() {
    XtPopup(_shell, XtGrabNone);
    // Set before requestDraw, which ignores requests while the window is not shown. That includes
    // the one ginitCallback makes while the first XtPopup realizes the area.
    _shown = true;
    requestDraw();
}

void View3DWindow::hide() {
    // Stops the timer first, which would otherwise go on advancing and redrawing a hidden view.
    setPlaying(false);
    XtPopdown(_shell);
    _shown = false;
}

void View3DWindow::tablesChanged() {
    _scene->update();
    requestDraw();
}

// The slider is updated after the reload because its range comes from the new scene's duration.
// sceneCamera then asks for the redraw.
void View3DWindow::sceneReplaced() {
    _scene->reloadNewScene();
    _time = 0;
    updateSlider();
    sceneCamera();
}

void View3DWindow::highlight(const std::string &nodeName) {
    _scene->setHighlight(nodeName);
    requestDraw();
}

void View3DWindow::frameAll() {
    // A unit sphere at the origin is what gets framed if bounds leaves these values as they are.
    view3d::Vec3 center{0, 0, 0};
    double radius = 1;
    _scene->bounds(center, radius);
    _camera.frame(center, radius);
    _atSceneCamera = false;
    requestDraw();
}

void View3DWindow::sceneCamera() {
    std::optional<scene3d::Camera> camera = _scene->firstCamera();
    if (!camera) {
        frameAll();
        return;
    }
    // The orbit starts from where the scene's camera stands, so the first drag moves from there.
    auto d = [](const scene3d::Vec3 &v) { return view3d::Vec3{v[0], v[1], v[2]}; };
    _camera.lookFrom(d(camera->eye), d(camera->at), camera->fovy);
    _atSceneCamera = true;
    requestDraw();
}

// The scene's camera is looked up for every frame, so an edit to it shows at once. If an edit
// removed it, the orbit camera takes over.
scene3d::Camera View3DWindow::currentCamera() const {
    std::optional<scene3d::Camera> camera = _atSceneCamera ? _scene->firstCamera() : std::nullopt;
    return camera ? *camera : _scene->cameraOf(_camera);
}

void View3DWindow::setPlaying(bool on) {
    // Starting twice would leave two timers running with only the later id kept, so a repeated
    // call does nothing.
    if (on == playing())
        return;
    // False suppresses the toggle's callback, so playCallback does not call back into this method.
    XmToggleButtonSetState(_playToggle, on, False);
    if (!on) {
        XtRemoveTimeOut(_playTimer);
        _playTimer = 0;
        return;
    }
    // Play time is measured from this pair rather than counted in ticks, so late timers do not
    // slow it: started at 1.5 s, the view is at 1.9 s when the clock has moved 0.4 s.
    _playStartTime = _time;
    _playStartClock = clockSeconds();
    _playTimer = XtAppAddTimeOut(XtWidgetToApplicationContext(_shell), playIntervalMs, playTimeout, this);
}

void View3DWindow::setTime(double seconds) {
    double length = _scene->duration();
    // Playing loops the animations; a time past the end shows their last state.
    _time = length > 0 ? std::clamp(seconds, 0.0, length) : 0;
    _scene->setTime(_time);
    updateSlider();
    requestDraw();
}

void View3DWindow::updateSlider() {
    // The maximum is rounded up so that the end can be reached: 2.34 s gives 24 steps. It is at
    // least 1 because a scale needs its maximum above its minimum, even for a scene without
    // animation.
    int maximum = std::max(1, static_cast<int>(std::ceil(_scene->duration() * sliderSteps)));
    int value = std::clamp(static_cast<int>(std::lround(_time * sliderSteps)), 0, maximum);
    // Setting resources does not run the slider's callbacks, so updating it during play does not
    // stop the play.
    XtVaSetValues(_slider, XmNmaximum, maximum, XmNvalue, value, nullptr);
}

void View3DWindow::requestDraw() {
    // Drawn once the event queue is empty: a stream of pointer motions becomes one frame for
    // all the motions that came while the last frame was drawn.
    if (!_drawPending && _shown)
        _drawPending = XtAppAddWorkProc(XtWidgetToApplicationContext(_shell), drawWorkProc, this);
}

Boolean View3DWindow::drawWorkProc(XtPointer self) {
    auto *view = static_cast<View3DWindow *>(self);
    // Cleared before drawing, so that a request made meanwhile queues a new frame. Returning True
    // makes Xt drop this work procedure.
    view->_drawPending = 0;
    view->draw();
    return True;
}

void View3DWindow::drawNow() {
    if (_drawPending) {
        // The queued frame would only repeat the one drawn now.
        XtRemoveWorkProc(_drawPending);
        _drawPending = 0;
    }
    draw();
}

void View3DWindow::draw() {
    // There is nothing to draw with until ginitCallback has made the context.
    if (!_context || !XtIsRealized(_area))
        return;
    Dimension width = 0, height = 0;
    XtVaGetValues(_area, XmNwidth, &width, XmNheight, &height, nullptr);
    GLwDrawingAreaMakeCurrent(_area, static_cast<GLXContext>(_context));
    glViewport(0, 0, width, height);
    std::string error;
    if (!_scene->draw(currentCamera(), width, height, error) && !_drawErrorShown) {
        // Reported once only: during play the same message could come up to 50 times a second.
        _drawErrorShown = true;
        std::fprintf(stderr, "tavoeditor: the 3D view cannot draw the scene: %s\n", error.c_str());
    }
    GLwDrawingAreaSwapBuffers(_area);
    ++_framesSwapped;
}

void View3DWindow::pick(int x, int y) {
    Dimension width = 0, height = 0;
    XtVaGetValues(_area, XmNwidth, &width, XmNheight, &height, nullptr);
    // Uses the same camera and area size as draw, so the object found is the one seen under the
    // pointer. A negative result means that nothing was hit.
    long object = _scene->pick(currentCamera(), width, height, x, y);
    if (object >= 0 && _onPick)
        _onPick(static_cast<unsigned>(object));
}

void View3DWindow::input(XEvent *event) {
    Dimension height = 0;
    XtVaGetValues(_area, XmNheight, &height, nullptr);
    switch (event->type) {
    case ButtonPress: {
        XmProcessTraversal(_area, XmTRAVERSE_CURRENT);
        unsigned button = event->xbutton.button;
        // The wheel arrives as presses of buttons 4 and 5. Returning here keeps a wheel step from
        // starting or replacing a drag.
        if (button == Button4 || button == Button5) {
            _camera.zoom(button == Button4 ? 1 : -1);
            _atSceneCamera = false;
            requestDraw();
            return;
        }
        _dragButton = button;
        _pressX = _lastX = event->xbutton.x;
        _pressY = _lastY = event->xbutton.y;
        _dragged = false;
        return;
    }
    case MotionNotify: {
        if (!_dragButton)
            return;
        int dx = event->xmotion.x - _lastX, dy = event->xmotion.y - _lastY;
        _lastX = event->xmotion.x;
        _lastY = event->xmotion.y;
        // Once set, it stays set until the next press, so a drag that returns to its start is not
        // a click. Pressed at x 100, a move to 103 is still a click and one to 104 is a drag.
        _dragged =
            _dragged || std::abs(_lastX - _pressX) > clickSlop || std::abs(_lastY - _pressY) > clickSlop;
        if (_dragButton == Button1)
            _camera.orbit(dx, dy);
        else if (_dragButton == Button2)
            _camera.pan(dx, dy, height);
        _atSceneCamera = false;
        requestDraw();
        return;
    }
    case ButtonRelease:
        // Releasing some other button neither ends the drag nor picks.
        if (event->xbutton.button != _dragButton)
            return;
        if (_dragButton == Button1 && !_dragged)
            pick(event->xbutton.x, event->xbutton.y);
        _dragButton = 0;
        return;
    case KeyPress: {
        // Index 0 is the key's unshifted symbol, so F and C work with Shift or Caps Lock too.
        KeySym key = XLookupKeysym(&event->xkey, 0);
        if (key == XK_f)
            frameAll();
        else if (key == XK_c)
            sceneCamera();
        return;
    }
    default:
        return;
    }
}

void View3DWindow::inputHandler(Widget, XtPointer self, XEvent *event, Boolean *) {
    static_cast<View3DWindow *>(self)->input(event);
}

void View3DWindow::ginitCallback(Widget w, XtPointer self, XtPointer) {
    auto *view = static_cast<View3DWindow *>(self);
    // Direct rendering where the server allows it: software rendering then draws in this process
    // rather than through the protocol.
    view->_context = glXCreateContext(XtDisplay(w), view->_visual, nullptr, True);
    view->requestDraw();
}

void View3DWindow::exposeCallback(Widget, XtPointer self, XtPointer) {
    static_cast<View3DWindow *>(self)->requestDraw();
}

void View3DWindow::frameAllCallback(Widget, XtPointer self, XtPointer) {
    static_cast<View3DWindow *>(self)->frameAll();
}

void View3DWindow::sceneCameraCallback(Widget, XtPointer self, XtPointer) {
    static_cast<View3DWindow *>(self)->sceneCamera();
}

void View3DWindow::playCallback(Widget, XtPointer self, XtPointer callData) {
    auto *cb = static_cast<XmToggleButtonCallbackStruct *>(callData);
    static_cast<View3DWindow *>(self)->setPlaying(cb && cb->set);
}

void View3DWindow::sliderCallback(Widget, XtPointer self, XtPointer callData) {
    auto *cb = static_cast<XmScaleCallbackStruct *>(callData);
    auto *view = static_cast<View3DWindow *>(self);
    // Play must stop before the time is set, or the next tick would overwrite it with a time
    // counted from the start of play.
    view->setPlaying(false);
    view->setTime(static_cast<double>(cb->value) / sliderSteps);
}

// The window is only hidden; its widgets, scene and GL context stay ready for the next show.
void View3DWindow::closeCallback(Widget, XtPointer self, XtPointer) {
    static_cast<View3DWindow *>(self)->hide();
}

void View3DWindow::playTimeout(XtPointer self, XtIntervalId *) {
    auto *view = static_cast<View3DWindow *>(self);
    // Xt timeouts fire once, so this id is already spent. The next one is added after setTime, so
    // ticks cannot pile up behind slow work.
    view->_playTimer = 0;
    double length = view->_scene->duration();
    double t = view->_playStartTime + (clockSeconds() - view->_playStartClock);
    // The remainder loops the animation: with a length of 4 s, a time of 4.5 s shows 0.5 s.
    // Without animation, fmod by zero would give NaN, so the time is 0.
    view->setTime(length > 0 ? std::fmod(t, length) : 0);
    view->_playTimer =
        XtAppAddTimeOut(XtWidgetToApplicationContext(view->_shell), playIntervalMs, playTimeout, view);
}
