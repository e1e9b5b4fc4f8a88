// An object record's dialog: state, type, group, priority and the render settings.
#pragma once

#include "editor/dialogs/node_dialog.h"

class ObjDialog : public TavoNodeDialog {
public:
    ObjDialog(const char *name, u32 index);
    ~ObjDialog() override;
    const char *className() const override { return "ObjDialog"; }

    static const char *const *_defaultResources;
    static const DialogTable table;

protected:
    void createDialog(Widget parent) override;
};
