// The main window: construction, the menu tables and the callbacks that lead to the operations.
#include "editor/GraphWindow.h"

#include "editor/tex_pixmap.h"
#include "editor/view3d/View3DWindow.h"

#include "platform/vk/SgGraph.h"
#include "platform/vk/VkApp.h"
#include "platform/vk/VkDialogs.h"
#include "tavo/options.h"

#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstdio>

// Builds the editor's main window and routes its menus and graph widget events to member
// functions. Static tables pair each label with a forwarder. The constructor installs them, hooks
// the graph callbacks with the window as client data, then brings the toggles in line with the
// resources. Labels also serve as lookup keys when a toggle is set from code. The texture flag is
// static, so windows share it; the handlers here change it first and then call
// showTexturePictures.
Boolean GraphWindow::_displayTexImg = False;

// The lines the graph widget's callbacks print before their operation runs.
static constexpr char newNodeTrace[] = "In newNodeCallback";
// Named arrays are needed because these lines are passed to forward as template arguments, and a
// string literal cannot be one.
static constexpr char newArcTrace[] = "In newArcCallback";
static constexpr char defaultActionTrace[] = "In defaultActionCallback";
// Holds nothing useful until a constructor has filled it, since make256table needs an open
// display.
unsigned char GraphWindow::c256[256];

// XrmoptionNoArg takes the value from the table itself, so -quiet sets the trace resource to False
// and does not consume the word after it.
XrmOptionDescRec GraphWindow::options[] = {
    {const_cast<char *>("-quiet"), const_cast<char *>(".trace"), XrmoptionNoArg, const_cast<char *>("False")},
};
// XtNumber divides the size of the array by that of one element, so this must stay below the full
// table; a new option is then counted by itself.
const int GraphWindow::numOptions = XtNumber(GraphWindow::options);

// The panes are handed over without a length, so each table must finish with its END entry.
VkMenuDesc GraphWindow::fileMenuPane[] = {
    {ACTION, "New", &forward<&GraphWindow::newMenu>},
    {ACTION, "Open", &forward<&GraphWindow::open>},
    {ACTION, "Save", &forward<&GraphWindow::save>},
    {ACTION, "Save As...", &forward<&GraphWindow::saveAs>},
    {ACTION, "Import...", &forward<&GraphWindow::importModel>},
    {ACTION, "Export...", &forward<&GraphWindow::exportModel>},
    {SEPARATOR, "separator"},
    {ACTION, "Quit", &forward<&GraphWindow::quitMenu>},
    {END, nullptr},
};
VkMenuDesc GraphWindow::selectMenu[] = {
    {ACTION, "Parent", &forward<&GraphWindow::selectParentMenu>},
    {ACTION, "Child", &forward<&GraphWindow::selectChildMenu>},
    {ACTION, "Previous Sibling", &forward<&GraphWindow::selectPreviousMenu>},
    {ACTION, "Next Sibling", &forward<&GraphWindow::selectNextMenu>},
    {END, nullptr},
};
VkMenuDesc GraphWindow::editMenuPane[] = {
    {TOGGLE, "Edit Mode", &forward<&GraphWindow::edit>},
    {ACTION, "Delete Link", &forward<&GraphWindow::deleteLinkMenu>},
    {SEPARATOR, "undoSeparator"},
    {ACTION, "Undo", &forward<&GraphWindow::undoMenu>},
    {ACTION, "Redo", &forward<&GraphWindow::redoMenu>},
    {SEPARATOR, "findSeparator"},
    {ACTION, "Find...", &forward<&GraphWindow::findMenu>},
    {ACTION, "Find Next", &forward<&GraphWindow::findNextMenu>},
    {SEPARATOR, "nodeSeparator"},
    {ACTION, "Open Node Dialog", &forward<&GraphWindow::openSelectedMenu>},
    {ACTION, "Collapse or Expand", &forward<&GraphWindow::collapseMenu>},
    {SUBMENU, "Select", nullptr, GraphWindow::selectMenu},
    {END, nullptr},
};
// setTextureToggle searches for "View" and "Display Texture Image" by text, so a label changed
// here must be changed there too.
VkMenuDesc GraphWindow::viewMenuPane[] = {
    {ACTION, "Default", &forward<&GraphWindow::setDefaultMenu>},
    {TOGGLE, "Display Texture Image", &forward<&GraphWindow::displayTexImgMenu>},
    {TOGGLE, "Show Record Names", &forward<&GraphWindow::showRecordNamesMenu>},
    {SEPARATOR, "zoomSeparator"},
    {ACTION, "Zoom In", &forward<&GraphWindow::zoomInMenu>},
    {ACTION, "Zoom Out", &forward<&GraphWindow::zoomOutMenu>},
    {ACTION, "Fit", &forward<&GraphWindow::fitMenu>},
    {ACTION, "Lay Out Again", &forward<&GraphWindow::layOutAgainMenu>},
    {ACTION, "3D View", &forward<&GraphWindow::view3DMenu>},
    {END, nullptr},
};
VkMenuDesc GraphWindow::DLmenu[] = {
    {ACTION, "Set Options and Go", &forward<&GraphWindow::toDL>},
    {ACTION, "Set Output Directory", &forward<&GraphWindow::setDir>},
    {END, nullptr},
};
VkMenuDesc GraphWindow::convertMenuPane[] = {
    {ACTION, "Ovicon preview(IS)", &forward<&GraphWindow::ovipvi>},
    {ACTION, "Ovicon preview(Emu-Board)", &forward<&GraphWindow::ovipv>},
    {SUBMENU, "Convert to Ovi DL", nullptr, GraphWindow::DLmenu},
    {ACTION, "Convert for Varlo", &forward<&GraphWindow::print>},
    {ACTION, "kill boardtools", &forward<&GraphWindow::killBoardToolsMenu>},
    {END, nullptr},
};

GraphWindow::GraphWindow(const char *name) : VkWindow(name) {
    // Quiet: the trace lines spread through the operations (and the reader's dump, which Open
    // skips) go nowhere; diagnostics stay on standard error.
    _trace = traceResource();
    // The redirection covers the whole process, not just this window. If it fails, the window
    // still opens.
    if (!_trace) {
        std::fflush(stdout);
        if (!std::freopen("/dev/null", "w", stdout))
            std::fprintf(stderr, "tavoeditor: cannot silence standard output\n");
    }
    addMenuPane("File", fileMenuPane);
    addMenuPane("Edit", editMenuPane);
    addMenuPane("View", viewMenuPane);
    addMenuPane("Ovi tool", convertMenuPane);
    setAccelerators();

    buildWorkspace();
    Widget gw = _graph->graphWidget();
    // Starts with Edit Mode off: edit() later switches these same two resources, editable arcs and
    // adding, together.
    XtVaSetValues(gw, SgNautoLayout, True, SgNeditableArcs, False, SgNokToAdd, False, SgNarcWidth, 20,
                  SgNarcDirection, 1, nullptr);
    XtAddCallback(gw, SgNnewNodeCallback, &forward<&GraphWindow::newNode, newNodeTrace>, this);
    XtAddCallback(gw, SgNnewArcCallback, &forward<&GraphWindow::newArc, newArcTrace>, this);
    XtAddCallback(gw, SgNarcMovedCallback, &forward<&GraphWindow::arcMoved>, this);
    XtAddCallback(gw, SgNdefaultActionCallback, &forward<&GraphWindow::nodeAction, defaultActionTrace>, this);

    _graph->displayAll();
    _graph->doLayout();
    addView(_workArea);
    // Room for a scene of some dozens of nodes; larger graphs scroll.
    XtVaSetValues(shellWidget(), XmNwidth, 1160, XmNheight, 700, nullptr);

    read_convert_options();
    // Needs the View pane already added, because the toggle is looked up in the menu.
    _displayTexImg = displayTexImgResource();
    setTextureToggle(_displayTexImg);
    _showRecordNames = showRecordNamesResource();

    setToggle("Show Record Names", _showRecordNames);
    make256table(theApplication->display(), c256);
    // Steps of tables edited before this window (another window, a test) are not this window's.
    forgetHistory();
    start3DView();
}

// The window owns _graph and deletes it last, so it still exists while the links are removed and
// the board tools stopped.
GraphWindow::~GraphWindow() {
    _links.remove();
    killBoardTools();
    delete _graph;
}

// Sets the toggle only; callers set _displayTexImg themselves. A label that is not found gives
// null through both casts, and nothing happens.
void GraphWindow::setTextureToggle(bool on) {
    VkMenuItem *view = menu()->findNamedItem("View");
    VkMenu *pane = dynamic_cast<VkMenu *>(view);
    VkMenuItem *item = pane ? pane->findNamedItem("Display Texture Image") : nullptr;
    if (auto *toggle = dynamic_cast<VkMenuToggle *>(item))
        toggle->setVisualState(on);
}

// Missing call data counts as off, and any nonzero set value becomes True.
void GraphWindow::edit(Widget, XtPointer callData) {
    auto *cb = static_cast<XmToggleButtonCallbackStruct *>(callData);
    Boolean on = cb && cb->set ? True : False;
    XtVaSetValues(_graph->graphWidget(), SgNeditableArcs, on, SgNokToAdd, on, nullptr);
}

void GraphWindow::print(Widget, XtPointer) {
    _graph->saveToFile();
}


// Resets the texture display only; _showRecordNames keeps its value.
void GraphWindow::setDefaultMenu(Widget, XtPointer) {
    _displayTexImg = False;
    setTextureToggle(false);
    showTexturePictures();
}

// Flips the flag without reading the toggle, so the two must agree beforehand. With the flag False
// but the toggle shown on, a click would turn the toggle off and the flag True.
void GraphWindow::displayTexImgMenu(Widget, XtPointer) {
    _displayTexImg = !_displayTexImg;
    showTexturePictures();
}
