/*
 * Keeps each caller's registrations in one ordered list and, on their targets, a back list of the
 * callers that hold entries for them. Adding an entry writes both sides and the removal paths keep
 * them in step, so either object may be destroyed first. Calling a name works on a snapshot of
 * entry ids and looks each one up again just before its call.
 */
#include "platform/vk/VkCallbackObject.h"

#include <algorithm>

VkCallbackObject::~VkCallbackObject() {
    removeAllCallbacks();
    // The copy is needed because forgetTarget() erases the caller from this object's own list
    // while the loop runs.
    for (VkCallbackObject *caller : std::vector<VkCallbackObject *>(_callersListenedTo))
        caller->forgetTarget(this);
}

void VkCallbackObject::addEntry(const char *name, VkCallbackObject *target,
                                std::function<void(VkCallbackObject *, void *, void *)> call,
                                void *clientData, std::string key) {
    _entries.push_back(Entry{_nextId++, name, target, std::move(key), std::move(call), clientData});
    // A caller is listed once per target however many entries it holds. Plain functions have no
    // target, and an object listening to itself needs no link because its entries go with it.
    if (target && target != this &&
        std::find(target->_callersListenedTo.begin(), target->_callersListenedTo.end(), this) ==
            target->_callersListenedTo.end())
        target->_callersListenedTo.push_back(this);
}

void VkCallbackObject::addCallback(const char *name, VkCallbackFunction function, void *clientData) {
    addEntry(
        name, nullptr,
        [function](VkCallbackObject *caller, void *cd, void *call) { function(caller, cd, call); },
        clientData, methodKey(function));
}

void VkCallbackObject::removeCallback(const char *name, VkCallbackFunction function, void *clientData) {
    removeEntries(name, nullptr, methodKey(function), clientData);
}

void VkCallbackObject::removeEntries(const char *name, VkCallbackObject *target, const std::string &key,
                                     void *clientData) {
    // All four parts must match, so a handler registered with other client data stays. The same
    // registration made twice is two entries, called twice, and one removal takes both.
    std::erase_if(_entries, [&](const Entry &e) {
        return e.name == name && e.target == target && e.key == key && e.clientData == clientData;
    });
    unlinkIfUnused(target);
}

// A target lists the callers that hold entries for it, so that it can clear them when it dies;
// once the last such entry is gone the caller leaves that list.
void VkCallbackObject::unlinkIfUnused(VkCallbackObject *target) {
    if (!target || target == this)
        return;
    if (std::any_of(_entries.begin(), _entries.end(),
                    [target](const Entry &e) { return e.target == target; }))
        return;
    std::erase(target->_callersListenedTo, this);
}

void VkCallbackObject::removeAllCallbacks() {
    for (const Entry &e : _entries)
        if (e.target && e.target != this)
            std::erase(e.target->_callersListenedTo, this);
    _entries.clear();
}

void VkCallbackObject::forgetTarget(VkCallbackObject *target) {
    std::erase_if(_entries, [target](const Entry &e) { return e.target == target; });
    std::erase(target->_callersListenedTo, this);
}

int VkCallbackObject::hasCallbacks(const char *name) const {
    return static_cast<int>(
        std::count_if(_entries.begin(), _entries.end(), [name](const Entry &e) { return e.name == name; }));
}

void VkCallbackObject::callCallbacks(const char *name, void *callData) {
    // Handlers may change the registrations or delete objects, so the list is walked by id:
    // an entry is called only if it is still registered when its turn comes.
    std::vector<unsigned long> ids;
    // A handler added during the run gets a newer id that is not in this snapshot, so it is first
    // called the next time.
    for (const Entry &e : _entries)
        if (e.name == name)
            ids.push_back(e.id);
    for (unsigned long id : ids) {
        auto it = std::find_if(_entries.begin(), _entries.end(), [id](const Entry &e) { return e.id == id; });
        if (it == _entries.end())
            continue;
        // Copied out of the entry, because the handler may remove its own registration or add
        // others, which would destroy or move the function being run.
        auto call = it->call;
        void *clientData = it->clientData;
        call(this, clientData, callData);
    }
}
