// A node of the scene graph: one record of the tables (or an object's level-of-detail table),
// named by kind word and index (see node_name.h).
#pragma once

#include "platform/vk/VkNode.h"

#include <X11/Xlib.h>
#include <cstdint>

class TavoVkNode : public VkNode {
public:
    TavoVkNode(const char *name, const char *label);
    // Frees the node's picture.
    ~TavoVkNode() override;
    const char *className() const override { return "TavoVkNode"; }
    // Builds the node's button; a texture node shows its picture while texture images are shown.
    void build(Widget parent) override;
    // The label and, on a second line, the record's name from the name list (while record names
    // are shown and the record has one), then what the base class adds.
    std::string shownText() const override;

    void rmChild(VkNode *child) { removeChild(child); }
    void rmParent(VkNode *parent) { removeParent(parent); }
    std::uint32_t tag() const;
    std::uint32_t nd_index() const;

    bool isTexture() const;
    // Shows the picture or the label text as the texture image display says, making the picture
    // if there is none yet. True if the button changed.
    bool showPicture();
    // Drops the picture and makes it again from the tables (after its texture or image changed).
    bool remakePicture();

    // Picture of a texture node; 0 while there is none.
    Pixmap pmap = 0;

private:
    void freePicture();
    Display *_pmapDisplay = nullptr;
};
