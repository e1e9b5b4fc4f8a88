/*
 * Supplies the concrete boxes behind the posting scheme of VkDialogManager: Motif message boxes
 * that differ in type and buttons, and a file selection box. Each createDialogWidget() switches
 * off Motif's own closing and connects the buttons the dialog keeps, so a press ends in the
 * class's buttonPressed(). The warning family turns each answer into OK, while the file dialog can
 * refuse an OK and stay open.
 */
#include "platform/vk/VkDialogs.h"

#include "platform/vk/VkSimulate.h"
#include "platform/vk/VkText.h"

#include <Xm/FileSB.h>
#include <Xm/MessageB.h>
#include <Xm/TextF.h>
#include <sys/stat.h>

VkQuestionDialog *theQuestionDialog = nullptr;
VkWarningDialog *theWarningDialog = nullptr;
VkInfoDialog *theInfoDialog = nullptr;
VkBusyDialog *theBusyDialog = nullptr;
VkFileSelectionDialog *theFileSelectionDialog = nullptr;

VkMessageDialog::VkMessageDialog(const char *name, unsigned char dialogType, bool hasOk, bool hasCancel)
    : VkDialogManager(name), _dialogType(dialogType), _hasOk(hasOk), _hasCancel(hasCancel) {}

Widget VkMessageDialog::createDialogWidget(Widget parent) {
    Arg args[2];
    XtSetArg(args[0], XmNdialogType, _dialogType);
    // Left on, Motif would unmanage the box at a press by itself; closing is left to finish(),
    // which also records the answer.
    XtSetArg(args[1], XmNautoUnmanage, False);
    Widget box = XmCreateMessageDialog(parent, const_cast<char *>(name()), args, 2);
    XtVaSetValues(XtParent(box), XmNtitle, name(), nullptr);
    XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON));
    Widget ok = XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON);
    Widget cancel = XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON);
    // A button that is not wanted is neither shown nor linked, so button() returns null for its
    // reason.
    if (_hasOk)
        connectButton(ok, OK);
    else
        XtUnmanageChild(ok);
    if (_hasCancel)
        connectButton(cancel, CANCEL);
    else
        XtUnmanageChild(cancel);
    return box;
}

void VkMessageDialog::showMessage(const char *message) {
    vkSetXmString(_baseWidget, XmNmessageString, message);
}

VkQuestionDialog::VkQuestionDialog(const char *name) : VkMessageDialog(name, XmDIALOG_QUESTION, true, true) {}

VkWarningDialog::VkWarningDialog(const char *name) : VkWarningDialog(name, XmDIALOG_WARNING) {}

VkWarningDialog::VkWarningDialog(const char *name, unsigned char dialogType)
    : VkMessageDialog(name, dialogType, true, false) {}

VkInfoDialog::VkInfoDialog(const char *name) : VkWarningDialog(name, XmDIALOG_INFORMATION) {}

void VkWarningDialog::buttonPressed(VkDialogReason) {
    finish(OK);
}

VkBusyDialog::VkBusyDialog(const char *name) : VkMessageDialog(name, XmDIALOG_WORKING, false, false) {}

VkFileSelectionDialog::VkFileSelectionDialog(const char *name) : VkDialogManager(name) {}

Widget VkFileSelectionDialog::createDialogWidget(Widget parent) {
    // Wide enough for the paths of an ordinary project folder without scrolling sideways.
    Arg args[3];
    XtSetArg(args[0], XmNautoUnmanage, False);
    XtSetArg(args[1], XmNtextColumns, 72);
    XtSetArg(args[2], XmNlistVisibleItemCount, 14);
    Widget box = XmCreateFileSelectionDialog(parent, const_cast<char *>(name()), args, 3);
    XtVaSetValues(XtParent(box), XmNtitle, _title.empty() ? name() : _title.c_str(), nullptr);
    XtUnmanageChild(XmFileSelectionBoxGetChild(box, XmDIALOG_HELP_BUTTON));
    connectButton(XmFileSelectionBoxGetChild(box, XmDIALOG_OK_BUTTON), OK);
    connectButton(XmFileSelectionBoxGetChild(box, XmDIALOG_CANCEL_BUTTON), CANCEL);
    if (!_directory.empty())
        setDirectory(_directory.c_str());
    if (!_pattern.empty())
        setFilterPattern(_pattern.c_str());
    return box;
}

VkDialogManager::VkDialogReason VkFileSelectionDialog::choose(const char *title, bool folders) {
    _title = title ? title : "";
    _folders = folders;
    // A box already built needs its title replaced and its list read again; a box not yet built
    // takes the stored title in createDialogWidget(), during postAndWait(). An empty title falls
    // back to the dialog's name.
    if (_baseWidget) {
        XtVaSetValues(XtParent(_baseWidget), XmNtitle, _title.empty() ? name() : _title.c_str(), nullptr);
        XmFileSelectionDoSearch(_baseWidget, nullptr);
    }
    return postAndWait();
}

void VkFileSelectionDialog::showMessage(const char *message) {
    vkSetXmString(_baseWidget, XmNselectionLabelString, message);
}

void VkFileSelectionDialog::setDirectory(const char *directory) {
    _directory = directory ? directory : "";
    if (!_baseWidget || _directory.empty())
        return;
    vkSetXmString(_baseWidget, XmNdirectory, _directory.c_str());
}

void VkFileSelectionDialog::setFilterPattern(const char *pattern) {
    _pattern = pattern ? pattern : "";
    if (!_baseWidget || _pattern.empty())
        return;
    vkSetXmString(_baseWidget, XmNpattern, _pattern.c_str());
}

void VkFileSelectionDialog::typeSelection(const char *path) {
    if (_baseWidget)
        VkSimulate::typeText(XmFileSelectionBoxGetChild(_baseWidget, XmDIALOG_TEXT), path);
}

void VkFileSelectionDialog::buttonPressed(VkDialogReason reason) {
    // Cleared first, so fileName() is null after CANCEL and also after an OK that is refused
    // below.
    _haveFile = false;
    if (reason == OK && _baseWidget) {
        XmString selection = nullptr;
        // Motif hands out a copy of the string here, which is why it is freed after the
        // conversion.
        XtVaGetValues(_baseWidget, XmNtextString, &selection, nullptr);
        _fileName = vkPlainText(selection);
        XmStringFree(selection);
        // OK with an empty field chooses nothing: the user has to pick a file.
        if (_fileName.empty())
            return;
        // A folder is not a file: go into it, as the dialog's filter would, and keep waiting.
        struct stat info;
        // With /tmp/out an existing folder and _folders false, the box is sent there and finish()
        // is not called, so the dialog stays posted and unanswered; with _folders true the same
        // path is the answer. A path that stat() can't find passes as a file, which lets a new
        // name be typed for saving.
        if (!_folders && stat(_fileName.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            setDirectory(_fileName.c_str());
            return;
        }
        _haveFile = true;
    }
    finish(reason);
}
