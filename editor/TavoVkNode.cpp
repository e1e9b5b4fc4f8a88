/*
 * Gives a scene graph node's button its colour, its text and, for a texture node, its picture.
 * build sets the colour and hands over to showPicture, which chooses picture or text by
 * GraphWindow's display switch; remakePicture discards the kept pixmap and goes through the same
 * choice again. The node owns pmap, and the display it was made on is kept with it because freeing
 * needs both.
 */
#include "editor/TavoVkNode.h"

#include "editor/GraphWindow.h"
#include "editor/tex_pixmap.h"
#include "tavo/edit/names.h"
#include "tavo/edit/node_name.h"

#include <Xm/Xm.h>

#include <cstdio>
#include <cstring>

TavoVkNode::TavoVkNode(const char *name, const char *label) : VkNode(name, label) {}

namespace {

struct PixmapToFree {
    Display *display;
    Pixmap pixmap;
};

// Runs when the button is destroyed. The heap record carries display and pixmap because the node's
// own members can no longer be used by then.
void freePixmapCallback(Widget, XtPointer clientData, XtPointer) {
    auto *p = static_cast<PixmapToFree *>(clientData);
    XFreePixmap(p->display, p->pixmap);
    delete p;
}

} // namespace

TavoVkNode::~TavoVkNode() {
    if (!pmap)
        return;
    // The button is destroyed after this (by the base), and until then it may still draw the
    // picture: free it when the button is gone.
    if (_baseWidget) {
        XtAddCallback(_baseWidget, XmNdestroyCallback, freePixmapCallback,
                      new PixmapToFree{_pmapDisplay, pmap});
        // The callback owns the pixmap from here on.
        pmap = 0;
        return;
    }
    freePicture();
}

void TavoVkNode::freePicture() {
    if (pmap)
        XFreePixmap(_pmapDisplay, pmap);
    pmap = 0;
}

bool TavoVkNode::isTexture() const {
    return std::strstr(name(), "tex_") != nullptr;
}

std::string TavoVkNode::shownText() const {
    std::string text = VkNode::shownText();
    if (!GraphWindow::qShowRecordNames())
        return text;
    std::string record = record_name_of_node(name());
    if (record.empty())
        return text;
    // The record name goes in right after the label, ahead of what the base class added: label
    // "ab", base text "ab!" and record "r" give "ab", a line break, then "r!".
    std::string::size_type end = std::strlen(label());
    return text.insert(end, "\n" + record);
}

void TavoVkNode::build(Widget parent) {
    if (parent)
        setBackground(GraphWindow::kindColor(parent, name()));
    VkNode::build(parent);
    if (!isTexture())
        return;
    std::printf("Here is in build();\n%s\n", name());
    showPicture();
}

bool TavoVkNode::showPicture() {
    if (!_baseWidget || !isTexture())
        return false;
    unsigned char type = XmSTRING;
    XtVaGetValues(_baseWidget, XmNlabelType, &type, nullptr);
    if (!GraphWindow::qDisplayTexImg()) {
        if (type == XmSTRING)
            return false;
        XtVaSetValues(_baseWidget, XmNlabelType, XmSTRING, nullptr);
        return true;
    }
    // Made once and kept, so switching the images off and on again reuses the same pixmap.
    if (!pmap) {
        _pmapDisplay = XtDisplay(_baseWidget);
        Screen *screen = XtScreen(XtParent(_baseWidget));
        pmap = GraphWindow::texturePixmap(_pmapDisplay, screen, nd_index());
    }
    // A texture without a picture keeps its text.
    if (!pmap) {
        if (type == XmSTRING)
            return false;
        XtVaSetValues(_baseWidget, XmNlabelType, XmSTRING, nullptr);
        return true;
    }
    XtVaSetValues(_baseWidget, XmNlabelPixmap, pmap, XmNlabelType, XmPIXMAP, nullptr);
    return true;
}

bool TavoVkNode::remakePicture() {
    if (!_baseWidget) {
        freePicture();
        return false;
    }
    // The button lets go of the old picture before it is freed.
    Pixmap old = pmap;
    // With pmap at 0, showPicture below has to fetch a new picture.
    pmap = 0;
    XtVaSetValues(_baseWidget, XmNlabelType, XmSTRING, nullptr);
    if (old)
        XFreePixmap(_pmapDisplay, old);
    showPicture();
    return true;
}

std::uint32_t TavoVkNode::tag() const {
    return tagofnd(name());
}

std::uint32_t TavoVkNode::nd_index() const {
    return indexofnd(name());
}
