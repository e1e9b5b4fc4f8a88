// A preference dialog: a tree of preference items with OK, Apply and Cancel buttons.
#pragma once

#include "platform/vk/VkDialogManager.h"

class VkPrefItem;

class VkPrefDialog : public VkDialogManager {
public:
    // The dialog owns `item` (and, through the groups, every item inside it).
    explicit VkPrefDialog(const char *name, VkPrefItem *item = nullptr);
    ~VkPrefDialog() override;
    const char *className() const override { return "VkPrefDialog"; }
    const char *kind() const override { return "preference"; }

    VkPrefItem *item() const { return _item; }
    // Replaces the item tree (deleting the old one); meant for createDialog(), before the widgets
    // are built.
    void setItem(VkPrefItem *item);

    // Called on every button press with the dialog as caller and the reason (CANCEL, OK, APPLY)
    // as call data, cast to a pointer: (VkDialogReason)(intptr_t)callData. Handlers run before
    // the dialog takes the values over (Apply, OK) or puts the old ones back (Cancel), so they
    // see what changed().
    static const char *const prefCallback;

    // Called by a prefCallback handler that stored nothing of an Apply (or OK): the dialog keeps
    // its values and their changed state instead of taking them as its new starting point, so the
    // user's edits are neither lost nor forgotten by the next Apply.
    void keepChanges() { _keepChanges = true; }
    // Called by a prefCallback handler on OK: the dialog stays open with its values and their
    // changed state, as if OK had not been pressed (the user chose to keep what was typed).
    void stayOpen() { _stayOpen = true; }
    // Called by a prefCallback handler on OK: the values are put back as they were when the dialog
    // was built or last took values over, as Cancel does.
    void discardChanges() { _discardChanges = true; }

protected:
    // Builds the dialog's contents the first time it is posted. `parent` is the dialog's box,
    // named after the dialog: install default resources on it. The base builds item().
    virtual void createDialog(Widget parent);

    Widget createDialogWidget(Widget parent) override;
    void dialogCreated() override;
    void buttonPressed(VkDialogReason reason) override;

    VkPrefItem *_item;

private:
    bool _keepChanges = false;
    bool _stayOpen = false;
    bool _discardChanges = false;
};
