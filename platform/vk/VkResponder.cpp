/*
 * Obtains answers for dialogs that are waited for, either by running the event loop until the user
 * presses a button or by working through queued steps. Both ways end in the dialog's own
 * pressButton() or its widgets, and respond() returns what the dialog then holds as its answer.
 * For the script, posted() must come before respond(), which completes the log entry made there.
 */
#include "platform/vk/VkResponder.h"

#include "platform/vk/VkApp.h"
#include "platform/vk/VkDialogs.h"

void VkResponder::posted(VkDialogManager &, bool) {}

VkDialogManager::VkDialogReason VkUserResponder::respond(VkDialogManager &dialog) {
    while (!dialog.answered() && !theApplication->quitting())
        XtAppProcessEvent(theApplication->appContext(), XtIMAll);
    // Reached without an answer only when the application is quitting.
    if (!dialog.answered())
        dialog.pressButton(VkDialogManager::CANCEL);
    return dialog.answer();
}

void VkScriptResponder::add(VkDialogManager::VkDialogReason answer) {
    addStep(Step{answer, {}, {}});
}

void VkScriptResponder::addFile(const std::string &path) {
    addStep(Step{VkDialogManager::OK, path, {}});
}

void VkScriptResponder::addStep(Step step) {
    _steps.push_back(std::move(step));
}

void VkScriptResponder::posted(VkDialogManager &dialog, bool waited) {
    VkPostedDialog entry;
    entry.kind = dialog.kind();
    entry.name = dialog.name();
    entry.message = dialog.message();
    entry.waited = waited;
    _log.push_back(entry);
}

VkDialogManager::VkDialogReason VkScriptResponder::respond(VkDialogManager &dialog) {
    // Let the dialog appear first, as it would before anyone could answer it.
    theApplication->handlePendingEvents();
    // A step that leaves the dialog open (Apply in a preference dialog) passes on to the next.
    while (!dialog.answered()) {
        if (_steps.empty()) {
            ++_unexpected;
            dialog.pressButton(VkDialogManager::CANCEL);
            break;
        }
        Step step = std::move(_steps.front());
        // Removed before it runs, so a dialog waited for inside before() takes the following step,
        // not this one again.
        _steps.pop_front();
        if (step.before)
            step.before(dialog);
        if (auto *files = dynamic_cast<VkFileSelectionDialog *>(&dialog); files && !step.fileName.empty())
            files->typeSelection(step.fileName.c_str());
        // The step's before() may have answered the dialog already.
        if (!dialog.answered())
            dialog.pressButton(step.answer);
    }
    // Searched from the newest, so a dialog posted repeatedly gets its answer on the latest waited
    // entry still open.
    for (auto it = _log.rbegin(); it != _log.rend(); ++it) {
        if (it->name != dialog.name() || !it->waited || it->answered)
            continue;
        it->answered = true;
        it->answer = dialog.answer();
        if (auto *files = dynamic_cast<VkFileSelectionDialog *>(&dialog))
            it->fileName = files->fileName() ? files->fileName() : "";
        break;
    }
    return dialog.answer();
}
