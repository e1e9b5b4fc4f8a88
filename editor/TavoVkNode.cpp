#include "editor/TavoVkNode.h"

#include "tavo/edit/node_name.h"

#include <cstring>

TavoVkNode::TavoVkNode(const char *name, const char *label) : VkNode(name, label) {}

TavoVkNode::~TavoVkNode() = default;

void TavoVkNode::build(Widget parent) {
    VkNode::build(parent);
    // Texture pictures come with texture image display; until then a texture node is a plain
    // button like the others.
    if (std::strstr(name(), "tex_"))
        return;
}

std::uint32_t TavoVkNode::tag() const {
    return tagofnd(name());
}

std::uint32_t TavoVkNode::nd_index() const {
    return indexofnd(name());
}
