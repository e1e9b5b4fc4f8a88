// The main window's side of the 3-D view: View > "3D View" opens it, the graph's selection and
// the view's picks select each other, and every change of the tables reaches it.
#include "editor/GraphWindow.h"

#include "editor/view3d/View3DWindow.h"
#include "platform/vk/SgGraph.h"
#include "platform/vk/VkApp.h"
#include "platform/vk/VkDialogs.h"

#include <Xm/ScrolledW.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <string>

namespace {

// The show3DView resource (class Show3DView): open the view at start.
Boolean show3DViewResource() {
    return vkBooleanResource("show3DView", "Show3DView", false);
}

// Opens the view once the main window is on the screen, so that it can be placed beside it.
Boolean openAtStart(XtPointer self) {
    static_cast<GraphWindow *>(self)->open3DView();
    return True;
}

} // namespace

void GraphWindow::start3DView() {
    XtAddCallback(_graph->graphWidget(), SgNselectionCallback, &forward<&GraphWindow::nodeSelected>, this);
    if (show3DViewResource())
        XtAppAddWorkProc(theApplication->appContext(), openAtStart, this);
}

bool GraphWindow::open3DView() {
    if (!_view3d) {
        std::string why;
        _view3d = View3DWindow::create(
            shellWidget(), [this](unsigned object) { selectNode("obj_" + std::to_string(object)); }, why);
        if (!_view3d) {
            std::printf("No 3D view: %s\n", why.c_str());
            theWarningDialog->postAndWait(why.c_str());
            return false;
        }
        _view3d->highlight(_selectedNode);
    }
    _view3d->show();
    return true;
}

void GraphWindow::view3DMenu(Widget, XtPointer) {
    open3DView();
}

void GraphWindow::nodeSelected(Widget, XtPointer callData) {
    auto *cb = static_cast<SgGraphCallbackStruct *>(callData);
    VkNode *node = nullptr;
    if (cb && cb->widget) {
        XtPointer data = nullptr;
        XtVaGetValues(cb->widget, XmNuserData, &data, nullptr);
        node = static_cast<VkNode *>(data);
    }
    _selectedNode = node ? node->name() : "";
    if (_view3d)
        _view3d->highlight(_selectedNode);
    updatePanel();
}

void GraphWindow::selectNode(const std::string &name) {
    _selectedNode = name;
    std::printf("Selected %s.\n", name.c_str());
    if (_view3d)
        _view3d->highlight(name);
    showSelection(_graph->find(name.c_str()));
}

void GraphWindow::tell3DView(bool newScene) {
    if (!_view3d)
        return;
    if (newScene) {
        _selectedNode.clear();
        _view3d->highlight("");
        _view3d->sceneReplaced();
    } else {
        _view3d->tablesChanged();
    }
}
