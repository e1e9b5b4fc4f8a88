// Named callbacks between objects, and default resources that yield to resources already set.
#include <gtest/gtest.h>

#include "vk_test_app.h"

#include "platform/vk/VkPrefItem.h"
#include "platform/vk/VkText.h"

#include <X11/Xresource.h>
#include <Xm/RowColumn.h>
#include <memory>
#include <string>
#include <vector>

namespace {

class Caller : public VkComponent {
public:
    Caller() : VkComponent("caller") {}
    // Lets a test trigger the "changed" callbacks from outside, with call data of its choice.
    void fire(void *callData) { callCallbacks("changed", callData); }
};

class Listener : public VkCallbackObject {
public:
    // Stores the three arguments untouched, so that a test can compare them by address.
    void onChange(VkComponent *caller, void *clientData, void *callData) {
        seen.push_back({caller, clientData, callData});
    }
    struct Seen {
        VkComponent *caller;
        void *clientData;
        void *callData;
    };
    std::vector<Seen> seen;
};

// A plain function has no object to record into, so its calls go to this global, which the test
// clears before use.
std::vector<void *> functionCalls;
void functionHandler(VkCallbackObject *, void *clientData, void *) {
    functionCalls.push_back(clientData);
}

TEST(Callbacks, MembersAndFunctionsAreCalledInOrderWithTheirClientData) {
    functionCalls.clear();
    Caller caller;
    Listener listener;
    // Two variables give two distinct addresses. &b serves both as the function's client data and
    // as the call data, while the listener must get &a as client data.
    int a = 1, b = 2;
    caller.addCallback("changed", &listener, &Listener::onChange, &a);
    caller.addCallback("changed", functionHandler, &b);
    // Registered under another name to show that names are kept apart: the count for "changed"
    // stays 2 and fire() reaches the listener once.
    caller.addCallback("other", &listener, &Listener::onChange);
    EXPECT_EQ(caller.hasCallbacks("changed"), 2);
    caller.fire(&b);
    ASSERT_EQ(listener.seen.size(), 1u);
    EXPECT_EQ(listener.seen[0].caller, &caller);
    EXPECT_EQ(listener.seen[0].clientData, &a);
    EXPECT_EQ(listener.seen[0].callData, &b);
    ASSERT_EQ(functionCalls.size(), 1u);
    EXPECT_EQ(functionCalls[0], &b);

    // The removal repeats the client data given to addCallback, so that it describes the same
    // registration.
    caller.removeCallback("changed", &listener, &Listener::onChange, &a);
    caller.removeCallback("changed", functionHandler, &b);
    caller.fire(nullptr);
    // Still 1 from the first fire(), so the second reached neither handler.
    EXPECT_EQ(listener.seen.size(), 1u);
    EXPECT_EQ(functionCalls.size(), 1u);
}

TEST(Callbacks, ADestroyedListenerIsNoLongerCalled) {
    Caller caller;
    auto listener = std::make_unique<Listener>();
    caller.addCallback("changed", listener.get(), &Listener::onChange);
    // Nothing removes the callback explicitly; the listener's destruction has to take it off the
    // caller's list.
    listener.reset();
    EXPECT_EQ(caller.hasCallbacks("changed"), 0);
    caller.fire(nullptr); // must not touch the destroyed listener
}

TEST(Callbacks, ACallerDestroyedFirstLeavesTheListenerSound) {
    auto caller = std::make_unique<Caller>();
    Listener listener;
    caller->addCallback("changed", &listener, &Listener::onChange);
    // Adding, removing and adding again leaves one live registration for the caller's destruction
    // to clear up.
    caller->removeCallback("changed", &listener, &Listener::onChange);
    caller->addCallback("changed", &listener, &Listener::onChange);
    caller.reset();
    // The listener's destructor at the end of the test must not reach the caller.
}

class SelfRemoving : public VkCallbackObject {
public:
    void once(VkComponent *caller, void *, void *) {
        ++calls;
        // Changes the caller's list while callCallbacks is still working through it.
        caller->removeCallback("changed", this, &SelfRemoving::once);
    }
    int calls = 0;
};

TEST(Callbacks, AHandlerMayRemoveItselfWhileCalled) {
    Caller caller;
    SelfRemoving handler;
    Listener after;
    caller.addCallback("changed", &handler, &SelfRemoving::once);
    // Registered behind the handler that removes itself, so it would show an entry being skipped
    // when the list shrinks during the call. Two fires must give it two calls.
    caller.addCallback("changed", &after, &Listener::onChange);
    caller.fire(nullptr);
    caller.fire(nullptr);
    EXPECT_EQ(handler.calls, 1);
    EXPECT_EQ(after.seen.size(), 2u);
}

TEST(DefaultResources, AResourceAlreadySetWins) {
    VkApp *app = vkTestApp();
    Widget parent = XmCreateRowColumn(app->baseWidget(), const_cast<char *>("texDialog"), nullptr, 0);
    XrmDatabase db = XtScreenDatabase(XtScreen(parent));
    // The user's line names the dialog, while the defaults below start at the label and are
    // applied for `parent`. It goes into the screen's database, which outlives the test, so the
    // dialog name also keeps it away from other dialogs.
    XrmPutLineResource(&db, "*texDialog*userSetLabel.labelString: From the user");
    // The tab after the colon is not part of the value: Xrm skips white space there, and the label
    // reads just "Other".
    const char *defaults[] = {"*userSetLabel.labelString: Default", "*otherLabel.labelString:\tOther",
                              nullptr};
    VkComponent::setDefaultResources(parent, defaults);
    // The label widget is called after the item with Label appended, which is what ties "userSet"
    // to the userSetLabel lines.
    VkPrefText user("userSet", 4);
    VkPrefText other("other", 4);
    user.build(parent);
    other.build(parent);
    // The row column is never managed or shown; a label's text can be read as soon as the widget
    // exists.
    EXPECT_EQ(vkLabelText(user.labelWidget()), "From the user");
    EXPECT_EQ(vkLabelText(other.labelWidget()), "Other");
    // Destroying the parent takes the label widgets with it, so this has to follow the checks.
    XtDestroyWidget(parent);
}

} // namespace
