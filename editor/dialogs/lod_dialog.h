// The levels of detail of an object: per level the distance and the object shown.
#pragma once

#include "editor/dialogs/node_dialog.h"

class LodDialog : public TavoNodeDialog {
public:
    LodDialog(const char *name, u32 index);
    ~LodDialog() override;
    const char *className() const override { return "LodDialog"; }

    static const char *const *_defaultResources;
    static const DialogTable table;
    // Apply of the dialog's items to record `index`: what its handler does.
    static std::string apply(VkPrefItem *list, u32 index);

protected:
    void createDialog(Widget parent) override;
};
