// Named callbacks between components: an object announces events by name (for example a
// preference dialog's button presses) and any number of other objects or functions listen.
#pragma once

#include <functional>
#include <string>
#include <vector>

class VkCallbackObject;
class VkComponent;

using VkCallbackFunction = void (*)(VkCallbackObject *caller, void *clientData, void *callData);

class VkCallbackObject {
public:
    VkCallbackObject() = default;
    VkCallbackObject(const VkCallbackObject &) = delete;
    VkCallbackObject &operator=(const VkCallbackObject &) = delete;
    virtual ~VkCallbackObject();

    // Registers obj->method(caller, clientData, callData) for the callback `name`. The caller
    // type of the method may be any class derived from VkCallbackObject (VkComponent,
    // VkPrefDialog, ...); the caller is handed over converted to that class. The registration
    // ends by itself when either object is destroyed.
    template <class Target, class Caller>
    void addCallback(const char *name, Target *obj, void (Target::*method)(Caller *, void *, void *),
                     void *clientData = nullptr) {
        addEntry(
            name, obj,
            [obj, method](VkCallbackObject *caller, void *cd, void *call) {
                (obj->*method)(dynamic_cast<Caller *>(caller), cd, call);
            },
            clientData, methodKey(method));
    }
    void addCallback(const char *name, VkCallbackFunction function, void *clientData = nullptr);

    template <class Target, class Caller>
    void removeCallback(const char *name, Target *obj, void (Target::*method)(Caller *, void *, void *),
                        void *clientData = nullptr) {
        removeEntries(name, obj, methodKey(method), clientData);
    }
    void removeCallback(const char *name, VkCallbackFunction function, void *clientData = nullptr);
    void removeAllCallbacks();

    // How many handlers listen to `name` (for callers that skip work nobody listens to).
    int hasCallbacks(const char *name) const;

protected:
    // Calls every handler registered for `name`, in registration order. A handler may add or
    // remove registrations, or destroy its own object, while this runs.
    void callCallbacks(const char *name, void *callData);

private:
    struct Entry {
        unsigned long id;
        std::string name;
        VkCallbackObject *target; // null for plain functions
        std::string key;          // identifies the method or function, for removal
        std::function<void(VkCallbackObject *, void *, void *)> call;
        void *clientData;
    };

    template <class M> static std::string methodKey(M method) {
        return std::string(reinterpret_cast<const char *>(&method), sizeof method);
    }
    void addEntry(const char *name, VkCallbackObject *target,
                  std::function<void(VkCallbackObject *, void *, void *)> call, void *clientData,
                  std::string key);
    void removeEntries(const char *name, VkCallbackObject *target, const std::string &key, void *clientData);
    void forgetTarget(VkCallbackObject *target);
    void unlinkIfUnused(VkCallbackObject *target);

    std::vector<Entry> _entries;
    std::vector<VkCallbackObject *> _callersListenedTo; // objects holding entries that target this one
    unsigned long _nextId = 1;
};
