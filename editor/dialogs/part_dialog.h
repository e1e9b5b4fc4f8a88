// A part record's dialog: its name only.
#pragma once

#include "editor/dialogs/node_dialog.h"

// Shows one part record, chosen by the index given at construction, which the base keeps until
// createDialog fills the items.
class PartDialog : public TavoNodeDialog {
public:
    PartDialog(const char *name, u32 index);
    ~PartDialog() override;
    const char *className() const override { return "PartDialog"; }

    static const char *const *_defaultResources;
    static const DialogTable table;

protected:
    void createDialog(Widget parent) override;
};
