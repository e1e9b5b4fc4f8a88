// The window's texture pictures: the display toggle's resource, and pictures shown, hidden and
// remade at once when the toggle or a texture changes.
#include "editor/GraphWindow.h"

#include "editor/TavoVkNode.h"
#include "editor/tex_pixmap.h"
#include "platform/vk/VkApp.h"

#include <X11/StringDefs.h>

#include <string>

// The nodes make and drop their own pictures and return whether that changed anything. The loops
// gather those answers, so the graph is laid out at most once per operation, and not at all when
// nothing changed.
Boolean GraphWindow::displayTexImgResource() const {
    return vkBooleanResource("displayTexImg", "DisplayTexImg", false);
}

Pixmap GraphWindow::texturePixmap(Display *dpy, Screen *screen, unsigned texIndex) {
    return ::texturePixmap(dpy, screen, texIndex, c256);
}

void GraphWindow::relayoutIf(bool changed) {
    if (changed)
        _graph->doLayout();
}

void GraphWindow::showTexturePictures() {
    bool changed = false;
    // The |= below calls showPicture on each editor node even once changed is true; a
    // short-circuiting || would skip the rest.
    for (VkNode *node : _graph->nodes())
        if (auto *t = dynamic_cast<TavoVkNode *>(node))
            changed |= t->showPicture();
    relayoutIf(changed);
}

void GraphWindow::remakeTexturePicture(unsigned texIndex) {
    // Index 3 looks up the node "tex_3"; with no such node, nothing is remade or laid out.
    auto *t = dynamic_cast<TavoVkNode *>(_graph->find(("tex_" + std::to_string(texIndex)).c_str()));
    relayoutIf(t && t->remakePicture());
}

void GraphWindow::remakeTexturePictures() {
    bool changed = false;
    for (VkNode *node : _graph->nodes())
        if (auto *t = dynamic_cast<TavoVkNode *>(node); t && t->isTexture())
            changed |= t->remakePicture();
    relayoutIf(changed);
}
