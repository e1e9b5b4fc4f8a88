// A texture record's dialog: texel format and depth (kept consistent with each other) and the
// wrap modes in S and T.
#pragma once

#include "editor/dialogs/node_dialog.h"

class TexDialog : public TavoNodeDialog {
public:
    TexDialog(const char *name, u32 index);
    ~TexDialog() override;
    const char *className() const override { return "TexDialog"; }

    static const char *const *_defaultResources;
    static const DialogTable table;

protected:
    void createDialog(Widget parent) override;
};
