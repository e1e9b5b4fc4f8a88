// A camera record's dialog: projection, clipping planes, field of view and the control objects.
#pragma once

#include "editor/dialogs/node_dialog.h"

class CamDialog : public TavoNodeDialog {
public:
    CamDialog(const char *name, u32 index);
    ~CamDialog() override;
    const char *className() const override { return "CamDialog"; }

    static const char *const *_defaultResources;
    static const DialogTable table;

protected:
    void createDialog(Widget parent) override;
};
