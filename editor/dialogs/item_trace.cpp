#include "editor/dialogs/item_trace.h"

#include "platform/vk/VkPrefItem.h"

#include <cstdio>

namespace {

// The list's size, taken when the trace begins; every Apply runs on the one event loop.
int listSize = 0;

} // namespace

void traceListBegin(VkPrefItem *list) {
    auto *group = dynamic_cast<VkPrefGroup *>(list);
    listSize = group ? group->size() : 0;
}

void traceListItem(VkPrefItem *top, bool, u32) {
    std::printf("prefg->size() = %d\n", listSize);
    std::printf("item->name() = %s\n", top->name());
}
