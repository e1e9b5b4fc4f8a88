// The standard dialogs: question, warning, busy and file selection, one of each per application.
#pragma once

#include "platform/vk/VkDialogManager.h"

#include <string>

// A message box with the buttons its kind needs.
class VkMessageDialog : public VkDialogManager {
public:
    const char *className() const override { return "VkMessageDialog"; }

protected:
    VkMessageDialog(const char *name, unsigned char dialogType, bool hasOk, bool hasCancel);
    Widget createDialogWidget(Widget parent) override;
    void showMessage(const char *message) override;

private:
    unsigned char _dialogType;
    bool _hasOk;
    bool _hasCancel;
};

// "OK" / "Cancel".
class VkQuestionDialog : public VkMessageDialog {
public:
    explicit VkQuestionDialog(const char *name);
    const char *kind() const override { return "question"; }
};

// A warning with "OK"; closing it counts as OK as well, since there is nothing to cancel.
class VkWarningDialog : public VkMessageDialog {
public:
    explicit VkWarningDialog(const char *name);
    const char *kind() const override { return "warning"; }

protected:
    VkWarningDialog(const char *name, unsigned char dialogType);
    void buttonPressed(VkDialogReason reason) override;
};

// A report with "OK" (an operation's outcome); closing it counts as OK, like a warning.
class VkInfoDialog : public VkWarningDialog {
public:
    explicit VkInfoDialog(const char *name);
    const char *kind() const override { return "information"; }
};

// Shown while the application is busy (VkApp::busy); it has no buttons.
class VkBusyDialog : public VkMessageDialog {
public:
    explicit VkBusyDialog(const char *name);
    const char *kind() const override { return "busy"; }
};

// Picks a file; on OK, fileName() is the chosen path.
class VkFileSelectionDialog : public VkDialogManager {
public:
    explicit VkFileSelectionDialog(const char *name);
    const char *kind() const override { return "file selection"; }
    const char *className() const override { return "VkFileSelectionDialog"; }

    // Posts the dialog titled for its use ("Open", "Save As"...), listing the folder afresh (files
    // made since the last time show), and waits for the answer. With `folders`, OK on a folder
    // chooses that folder; otherwise it goes into it and the dialog waits for a file.
    VkDialogReason choose(const char *title, bool folders = false);
    // The path chosen at the last OK; null if the last answer was not OK.
    const char *fileName() const { return _haveFile ? _fileName.c_str() : nullptr; }
    void setDirectory(const char *directory);
    void setFilterPattern(const char *pattern);
    // Puts `path` into the selection field as typing would.
    void typeSelection(const char *path);

protected:
    Widget createDialogWidget(Widget parent) override;
    void showMessage(const char *message) override;
    void buttonPressed(VkDialogReason reason) override;

private:
    std::string _fileName;
    bool _haveFile = false;
    std::string _directory;
    std::string _pattern;
    std::string _title;
    bool _folders = false;
};

// Made by the application object, gone with it.
extern VkQuestionDialog *theQuestionDialog;
extern VkWarningDialog *theWarningDialog;
extern VkInfoDialog *theInfoDialog;
extern VkBusyDialog *theBusyDialog;
extern VkFileSelectionDialog *theFileSelectionDialog;
