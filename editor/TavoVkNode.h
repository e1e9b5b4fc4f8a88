// A node of the scene graph: one record of the tables (or an object's level-of-detail table),
// named by kind word and index (see node_name.h).
#pragma once

#include "platform/vk/VkNode.h"

#include <X11/Xlib.h>
#include <cstdint>

class TavoVkNode : public VkNode {
public:
    TavoVkNode(const char *name, const char *label);
    ~TavoVkNode() override;
    const char *className() const override { return "TavoVkNode"; }
    void build(Widget parent) override;

    void rmChild(VkNode *child) { removeChild(child); }
    void rmParent(VkNode *parent) { removeParent(parent); }
    std::uint32_t tag() const;
    std::uint32_t nd_index() const;

    // Picture of a texture node; 0 while there is none.
    Pixmap pmap = 0;
};
