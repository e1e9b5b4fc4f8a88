// A preference dialog with every item kind, labelled through default resource lines the way the
// editor's attribute dialogs are, and a recorder of its prefCallback calls.
#pragma once

#include "platform/vk/VkPrefDialog.h"
#include "platform/vk/VkPrefItem.h"

#include <string>
#include <vector>

class SampleDialog : public VkPrefDialog {
public:
    // `title` replaces the group title's default label, to tell two dialogs apart.
    explicit SampleDialog(const char *name, const char *title = "Scene");

    VkPrefList *list() const { return static_cast<VkPrefList *>(item()); }
    // The item called `name` anywhere in the tree.
    VkPrefItem *find(const char *name) const;
    template <class T> T *get(const char *name) const { return dynamic_cast<T *>(find(name)); }

protected:
    void createDialog(Widget parent) override;

private:
    std::vector<std::string> _resources;
};

struct PrefCall {
    int reason;
    bool listChanged;
    std::string nodeName;
    bool nodeNameChanged;
};

class PrefRecorder : public VkCallbackObject {
public:
    void handlePrefs(VkComponent *dialog, void *clientData, void *callData);
    std::vector<PrefCall> calls;
    bool keepChanges = false; // the handler stores nothing and asks the dialog to keep the edits
    VkComponent *lastCaller = nullptr;
    void *lastClientData = nullptr;
};
