// Who answers dialogs that are waited for: the user at the screen, or a script in a test.
#pragma once

#include "platform/vk/VkDialogManager.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// One dialog as it was posted, and how it was answered.
struct VkPostedDialog {
    std::string kind;    // "question", "warning", "file selection", "busy", "preference"
    std::string name;    // the dialog component's name
    std::string message; // the text shown
    bool waited = false;
    bool answered = false;
    VkDialogManager::VkDialogReason answer = VkDialogManager::CANCEL;
    std::string fileName; // the chosen path, for an answered file selection
};

class VkResponder {
public:
    virtual ~VkResponder() = default;
    // Every post, waited for or not.
    virtual void posted(VkDialogManager &dialog, bool waited);
    // Gives the answer of a posted, waited-for dialog; on return the dialog is answered.
    virtual VkDialogManager::VkDialogReason respond(VkDialogManager &dialog) = 0;
};

// The person at the screen: the event loop runs until a button of the dialog is pressed (or
// the application quits, which counts as Cancel).
class VkUserResponder : public VkResponder {
public:
    VkDialogManager::VkDialogReason respond(VkDialogManager &dialog) override;
};

// Answers from a list given in advance, and a record of every dialog posted. Each step may first
// work the dialog's widgets (type into a preference dialog, press Apply); the answer then
// presses the dialog's button for it. A file selection step types its path into the dialog's
// selection field before pressing OK. A dialog waited for after the last step is answered
// Cancel and counted in unexpected().
class VkScriptResponder : public VkResponder {
public:
    struct Step {
        VkDialogManager::VkDialogReason answer = VkDialogManager::OK;
        std::string fileName;
        std::function<void(VkDialogManager &)> before;
    };

    void add(VkDialogManager::VkDialogReason answer);
    void addFile(const std::string &path);
    void addStep(Step step);

    void posted(VkDialogManager &dialog, bool waited) override;
    VkDialogManager::VkDialogReason respond(VkDialogManager &dialog) override;

    const std::vector<VkPostedDialog> &log() const { return _log; }
    size_t pending() const { return _steps.size(); }
    int unexpected() const { return _unexpected; }

private:
    std::deque<Step> _steps;
    std::vector<VkPostedDialog> _log;
    int _unexpected = 0;
};
