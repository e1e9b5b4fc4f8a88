// The main window: construction, the menu tables and the callbacks that lead to the operations.
#include "editor/GraphWindow.h"

#include "editor/tex_pixmap.h"

#include "platform/vk/SgGraph.h"
#include "platform/vk/VkApp.h"
#include "platform/vk/VkDialogs.h"
#include "tavo/options.h"

#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstdio>

Boolean GraphWindow::_displayTexImg = False;
unsigned char GraphWindow::c256[256];

VkMenuDesc GraphWindow::fileMenuPane[] = {
    {ACTION, "New", &GraphWindow::newCallback},
    {ACTION, "Open", &GraphWindow::openCallback},
    {ACTION, "Save", &GraphWindow::saveCallback},
    {ACTION, "Save As...", &GraphWindow::saveAsCallback},
    {SEPARATOR, "separator"},
    {ACTION, "Quit", &GraphWindow::quitCallback},
    {END, nullptr},
};
VkMenuDesc GraphWindow::editMenuPane[] = {
    {TOGGLE, "Edit Mode", &GraphWindow::editCallback},
    {ACTION, "Delete Link", &GraphWindow::deleteLinkCallback},
    {END, nullptr},
};
VkMenuDesc GraphWindow::viewMenuPane[] = {
    {ACTION, "Default", &GraphWindow::setDefaultCallback},
    {TOGGLE, "Display Texture Image", &GraphWindow::dpyimgCallback},
    {END, nullptr},
};
VkMenuDesc GraphWindow::DLmenu[] = {
    {ACTION, "Set Options and Go", &GraphWindow::toDLCallback},
    {ACTION, "Set Output Directory", &GraphWindow::setDirCallback},
    {END, nullptr},
};
VkMenuDesc GraphWindow::convertMenuPane[] = {
    {ACTION, "Ovicon preview(IS)", &GraphWindow::oviiCallback},
    {ACTION, "Ovicon preview(Emu-Board)", &GraphWindow::oviCallback},
    {SUBMENU, "Convert to Ovi DL", nullptr, GraphWindow::DLmenu},
    {ACTION, "Convert for Varlo", &GraphWindow::printCallback},
    {ACTION, "kill boardtools", &GraphWindow::killBoardToolsCallback},
    {END, nullptr},
};

GraphWindow::GraphWindow(const char *name) : VkWindow(name) {
    addMenuPane("File", fileMenuPane);
    addMenuPane("Edit", editMenuPane);
    addMenuPane("View", viewMenuPane);
    addMenuPane("Ovi tool", convertMenuPane);

    _graph = new VkGraph("graph", mainWindowWidget());
    Widget gw = _graph->graphWidget();
    XtVaSetValues(gw, SgNautoLayout, True, SgNeditableArcs, False, SgNokToAdd, False, SgNarcWidth, 20,
                  SgNarcDirection, 1, nullptr);
    XtAddCallback(gw, SgNnewNodeCallback, &GraphWindow::newNodeCallback, this);
    XtAddCallback(gw, SgNnewArcCallback, &GraphWindow::newArcCallback, this);
    XtAddCallback(gw, SgNarcMovedCallback, &GraphWindow::arcMovedCallback, this);
    XtAddCallback(gw, SgNdefaultActionCallback, &GraphWindow::defaultActionCallback, this);

    _graph->displayAll();
    _graph->doLayout();
    addView(_graph);
    // Room for a scene of some dozens of nodes; larger graphs scroll.
    XtVaSetValues(shellWidget(), XmNwidth, 900, XmNheight, 700, nullptr);

    read_convert_options();
    _displayTexImg = displayTexImgResource();
    setTextureToggle(_displayTexImg);
    make256table(theApplication->display(), c256);
}

GraphWindow::~GraphWindow() {
    _links.remove();
    killBoardTools();
    delete _graph;
}

void GraphWindow::setTextureToggle(bool on) {
    VkMenuItem *view = menu()->findNamedItem("View");
    VkMenu *pane = dynamic_cast<VkMenu *>(view);
    VkMenuItem *item = pane ? pane->findNamedItem("Display Texture Image") : nullptr;
    if (auto *toggle = dynamic_cast<VkMenuToggle *>(item))
        toggle->setVisualState(on);
}

void GraphWindow::edit(Widget, XtPointer callData) {
    auto *cb = static_cast<XmToggleButtonCallbackStruct *>(callData);
    Boolean on = cb && cb->set ? True : False;
    XtVaSetValues(_graph->graphWidget(), SgNeditableArcs, on, SgNokToAdd, on, nullptr);
}

void GraphWindow::print(Widget, XtPointer) {
    _graph->saveToFile();
}


// ------------------------------------------------------------------ static callbacks

#define GW(data) (static_cast<GraphWindow *>(data))

void GraphWindow::newCallback(Widget, XtPointer data, XtPointer) {
    GW(data)->newGraph();
}
void GraphWindow::openCallback(Widget w, XtPointer data, XtPointer cd) {
    GW(data)->open(w, cd);
}
void GraphWindow::saveCallback(Widget w, XtPointer data, XtPointer cd) {
    GW(data)->save(w, cd);
}
void GraphWindow::saveAsCallback(Widget w, XtPointer data, XtPointer cd) {
    GW(data)->saveAs(w, cd);
}
void GraphWindow::quitCallback(Widget, XtPointer, XtPointer) {
    theApplication->quitYourself();
}
void GraphWindow::editCallback(Widget w, XtPointer data, XtPointer cd) {
    GW(data)->edit(w, cd);
}
void GraphWindow::deleteLinkCallback(Widget w, XtPointer data, XtPointer cd) {
    GW(data)->deleteLinkMenu(w, cd);
}
void GraphWindow::setDefaultCallback(Widget, XtPointer data, XtPointer) {
    _displayTexImg = False;
    GW(data)->setTextureToggle(false);
    GW(data)->showTexturePictures();
}
void GraphWindow::dpyimgCallback(Widget, XtPointer data, XtPointer) {
    _displayTexImg = !_displayTexImg;
    GW(data)->showTexturePictures();
}
void GraphWindow::oviiCallback(Widget w, XtPointer data, XtPointer cd) {
    GW(data)->ovipvi(w, cd);
}
void GraphWindow::oviCallback(Widget w, XtPointer data, XtPointer cd) {
    GW(data)->ovipv(w, cd);
}
void GraphWindow::toDLCallback(Widget w, XtPointer data, XtPointer cd) {
    GW(data)->toDL(w, cd);
}
void GraphWindow::setDirCallback(Widget w, XtPointer data, XtPointer cd) {
    GW(data)->setDir(w, cd);
}
void GraphWindow::printCallback(Widget w, XtPointer data, XtPointer cd) {
    GW(data)->print(w, cd);
}
void GraphWindow::killBoardToolsCallback(Widget, XtPointer data, XtPointer) {
    GW(data)->killBoardTools();
}

void GraphWindow::newNodeCallback(Widget w, XtPointer data, XtPointer cd) {
    std::printf("In newNodeCallback\n");
    GW(data)->newNode(w, cd);
}
void GraphWindow::newArcCallback(Widget w, XtPointer data, XtPointer cd) {
    std::printf("In newArcCallback\n");
    GW(data)->newArc(w, cd);
}
void GraphWindow::arcMovedCallback(Widget w, XtPointer data, XtPointer cd) {
    GW(data)->arcMoved(w, cd);
}
void GraphWindow::defaultActionCallback(Widget w, XtPointer data, XtPointer cd) {
    std::printf("In defaultActionCallback\n");
    GW(data)->nodeAction(w, cd);
}
