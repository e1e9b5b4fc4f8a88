// The converter options dialog: every option of the converter as a text field or toggle, the three
// bit masks as rows of toggles, and the segment numbers. It shows the options record (ngops) as
// it is when the dialog is built; applyTavobakeOptions takes the values back.
#pragma once

#include "platform/vk/VkPrefDialog.h"

class VkPrefItem;

class TavobakeDialog : public VkPrefDialog {
public:
    explicit TavobakeDialog(const char *name);
    ~TavobakeDialog() override;
    const char *className() const override { return "TavobakeDialog"; }

    static const char *_defaultResources[];
    // The component name "Set Options and Go" gives it; Apply recognises the dialog by it.
    static constexpr char componentName[] = "tavobakeDialog";

protected:
    void createDialog(Widget parent) override;
};

// Takes the values of a converter options dialog into ngops and writes the options file. A group
// the user left untouched keeps its fields, so a mask is never rebuilt from toggles nobody set;
// the output directory is not taken from the dialog (it is set through "Set Output Directory").
// Writes a trace of what it takes on standard output. False when the options file could not be
// written (the record holds the new values all the same).
bool applyTavobakeOptions(VkPrefDialog *pd);
