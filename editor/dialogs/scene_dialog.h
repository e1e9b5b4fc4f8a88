// The scene header's dialog: video standard and the configuration flags.
#pragma once

#include "editor/dialogs/node_dialog.h"

class SceneDialog : public VkPrefDialog {
public:
    explicit SceneDialog(const char *name);
    ~SceneDialog() override;
    const char *className() const override { return "SceneDialog"; }

    static const char *const *_defaultResources;
    static const DialogTable table;

protected:
    void createDialog(Widget parent) override;
};
