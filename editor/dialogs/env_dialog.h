// An environment record's dialog: fog, frame and depth fill, background images.
#pragma once

#include "editor/dialogs/node_dialog.h"

class EnvDialog : public TavoNodeDialog {
public:
    EnvDialog(const char *name, u32 index);
    ~EnvDialog() override;
    const char *className() const override { return "EnvDialog"; }

    static const char *const *_defaultResources;
    static const DialogTable table;
    // Apply of the dialog's items to record `index`: what its handler does.
    static std::string apply(VkPrefItem *list, u32 index);

protected:
    void createDialog(Widget parent) override;
};
