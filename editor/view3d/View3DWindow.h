// The editor's 3-D view: a window beside the graph that draws the scene in the tables with
// OpenGL, seen from the scene's camera or moved with the mouse, its animations played or
// scrubbed, what the graph selects highlighted.
#pragma once

#include "editor/view3d/orbit_camera.h"
#include "tavo/scene3d/scene3d.h"

#include <X11/Intrinsic.h>
#include <X11/Xutil.h>

#include <functional>
#include <memory>
#include <string>

namespace view3d {
class SceneView;
}

class View3DWindow {
public:
    // What the view hands back: a click on geometry names the object it belongs to.
    using PickHandler = std::function<void(unsigned objectIndex)>;

    // Null with the reason in `why` when the screen of `parentShell` cannot show the view.
    static std::unique_ptr<View3DWindow> create(Widget parentShell, PickHandler onPick, std::string &why);
    ~View3DWindow();

    void show();
    void hide();
    bool isShown() const { return _shown; }
    Widget shellWidget() const { return _shell; }
    Widget drawingArea() const { return _area; }

    // The tables changed (an Apply, a link edit, Undo, Redo): the view takes what changed.
    void tablesChanged();
    // A new scene in the tables (Open, New): everything is taken again and the view looks
    // through the scene's first camera.
    void sceneReplaced();
    // The record a node of the graph stands for ("obj_3", "mat_1", ...): it and what it stands
    // for are drawn highlighted; empty or unknown: nothing is.
    void highlight(const std::string &nodeName);

    void frameAll();
    void sceneCamera();
    void setPlaying(bool on);
    bool playing() const { return _playTimer != 0; }
    void setTime(double seconds);
    double time() const { return _time; }
    const view3d::OrbitCamera &camera() const { return _camera; }
    const view3d::SceneView &sceneView() const { return *_scene; }
    view3d::SceneView &sceneView() { return *_scene; }

    // Frames swapped onto the screen since the window was made.
    unsigned long framesSwapped() const { return _framesSwapped; }
    // Draws now instead of when the event queue is empty.
    void drawNow();

private:
    View3DWindow(Widget parentShell, XVisualInfo *visual, PickHandler onPick);
    void buildControls(Widget form);
    void placeBesideParent(Widget parentShell);
    // The camera drawn with: the scene's own until the user moves the view.
    scene3d::Camera currentCamera() const;
    void requestDraw();
    void draw();
    void pick(int x, int y);
    void updateSlider();
    void input(XEvent *event);

    static void inputHandler(Widget, XtPointer self, XEvent *event, Boolean *);
    static void ginitCallback(Widget, XtPointer self, XtPointer);
    static void exposeCallback(Widget, XtPointer self, XtPointer);
    static void frameAllCallback(Widget, XtPointer self, XtPointer);
    static void sceneCameraCallback(Widget, XtPointer self, XtPointer);
    static void playCallback(Widget, XtPointer self, XtPointer);
    static void sliderCallback(Widget, XtPointer self, XtPointer);
    static void closeCallback(Widget, XtPointer self, XtPointer);
    static Boolean drawWorkProc(XtPointer self);
    static void playTimeout(XtPointer self, XtIntervalId *);

    Widget _shell = nullptr;
    Widget _area = nullptr;
    Widget _playToggle = nullptr;
    Widget _slider = nullptr;
    XVisualInfo *_visual = nullptr;
    Colormap _colormap = 0;
    void *_context = nullptr; // GLXContext
    PickHandler _onPick;
    std::unique_ptr<view3d::SceneView> _scene;
    view3d::OrbitCamera _camera;
    bool _atSceneCamera = false;
    bool _drawErrorShown = false;
    bool _shown = false;
    XtWorkProcId _drawPending = 0;
    XtIntervalId _playTimer = 0;
    double _time = 0;
    double _playStartTime = 0;  // the animation time when Play was pressed
    double _playStartClock = 0; // and the clock then
    // The drag in progress: which button, where it was pressed and where it was last seen.
    unsigned _dragButton = 0;
    int _pressX = 0, _pressY = 0, _lastX = 0, _lastY = 0;
    bool _dragged = false;
    unsigned long _framesSwapped = 0;
};
