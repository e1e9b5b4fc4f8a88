// A light record's dialog: the ambient colour; the number and type of its lights shown.
#pragma once

#include "editor/dialogs/node_dialog.h"

class LightDialog : public TavoNodeDialog {
public:
    LightDialog(const char *name, u32 index);
    ~LightDialog() override;
    const char *className() const override { return "LightDialog"; }

    static const char *const *_defaultResources;
    static const DialogTable table;

protected:
    void createDialog(Widget parent) override;
};
