// The Apply trace of the camera, environment, light, part, animation and level-of-detail dialogs:
// for every top-level item the size of the item list and the item's name. The first two are a
// DialogTrace's `begin` and `item`.
#pragma once

#include "editor/dialogs/dialog_table.h"

void traceListBegin(VkPrefItem *list);
void traceListItem(VkPrefItem *top, bool stored, u32 value);
