// A material record's dialog: shading, material type, the colour and alpha combiners in the form
// the type names, primitive colour and user flags.
#pragma once

#include "editor/dialogs/node_dialog.h"

class MatDialog : public TavoNodeDialog {
public:
    MatDialog(const char *name, u32 index);
    ~MatDialog() override;
    const char *className() const override { return "MatDialog"; }

    static const char *const *_defaultResources;
    static const DialogTable table;

protected:
    void createDialog(Widget parent) override;
};
