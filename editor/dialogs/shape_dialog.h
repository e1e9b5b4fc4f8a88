// A shape record's dialog: anti-aliasing, z-buffer and culling flags.
#pragma once

#include "editor/dialogs/node_dialog.h"

class ShapeDialog : public TavoNodeDialog {
public:
    ShapeDialog(const char *name, u32 index);
    ~ShapeDialog() override;
    const char *className() const override { return "ShapeDialog"; }

    static const char *const *_defaultResources;
    static const DialogTable table;

protected:
    void createDialog(Widget parent) override;
};
