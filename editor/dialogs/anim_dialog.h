// An animation group's dialog: type and frame rate shown, the loop count edited.
#pragma once

#include "editor/dialogs/node_dialog.h"

class AnimDialog : public TavoNodeDialog {
public:
    AnimDialog(const char *name, u32 index);
    ~AnimDialog() override;
    const char *className() const override { return "AnimDialog"; }

    static const char *const *_defaultResources;
    static const DialogTable table;

protected:
    void createDialog(Widget parent) override;
};
