// Menus built from descriptor tables: callbacks, client data, toggles and finding items by name.
// gtest comes before the X headers, whose None macro breaks it.
#include <gtest/gtest.h>

#include "vk_test_app.h"

#include "platform/vk/VkSimulate.h"
#include "platform/vk/VkWindow.h"

#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>
#include <string>
#include <vector>

namespace {

// One record for each run of a callback below. The widget name is copied into a string, so a
// record stays readable whatever happens to the widget later.
struct Call {
    std::string widget;
    XtPointer clientData;
    int toggleSet; // -1 for actions
};
// Shared by both callbacks and the tests. It is a global because an Xt callback is a plain
// function, and its client data can't carry a recorder here: that pointer is itself under test.
std::vector<Call> calls;

void actionCallback(Widget w, XtPointer clientData, XtPointer) {
    calls.push_back({XtName(w), clientData, -1});
}

// The cast holds only for call data from a Motif toggle button, so this callback belongs on TOGGLE
// rows. On another kind of row it would read the wrong structure.
void toggleCallback(Widget w, XtPointer clientData, XtPointer callData) {
    calls.push_back({XtName(w), clientData, static_cast<XmToggleButtonCallbackStruct *>(callData)->set});
}

// Only the address matters, as a pointer that can't be mistaken for the window. The number is
// never read.
int ownData = 42;

// The first row names no client data and must get the window, the second must get &ownData. Both
// lie in a submenu, so the default has to reach nested panes as well. The pane is defined before
// toolPane, which points to it.
VkMenuDesc convertPane[] = {
    {ACTION, "Set Options and Go", actionCallback},
    {ACTION, "Set Output Directory", actionCallback, nullptr, &ownData},
    {END, nullptr},
};
// The separator counts as an item but the END row does not, so this pane has four items, with the
// separator at index 2 and "Quit" at index 3.
VkMenuDesc filePane[] = {
    {ACTION, "New", actionCallback},
    {ACTION, "Save As...", actionCallback},
    {SEPARATOR, nullptr},
    {ACTION, "Quit", actionCallback},
    {END, nullptr},
};
VkMenuDesc viewPane[] = {
    {ACTION, "Default", actionCallback},
    {TOGGLE, "Display Texture Image", toggleCallback},
    {END, nullptr},
};
VkMenuDesc toolPane[] = {
    {ACTION, "Preview", actionCallback},
    {SUBMENU, "Convert", nullptr, convertPane},
    {END, nullptr},
};

// Builds a fresh three-pane window for each test, so that a toggle or a deactivated item in one
// test can't affect the next.
class Menus : public ::testing::Test {
protected:
    // The application is set up before the window is made, and the shared call list is emptied of
    // what an earlier test recorded. Pending events are handled after show(), so that the clicks
    // in the tests meet a window whose opening has been dealt with.
    void SetUp() override {
        vkTestApp();
        calls.clear();
        window = new VkWindow("menuWindow");
        window->addMenuPane("File", filePane);
        window->addMenuPane("View", viewPane);
        window->addMenuPane("Tool", toolPane);
        window->show();
        theApplication->handlePendingEvents();
    }
    void TearDown() override { delete window; }

    // Searches from the menu bar, so it reaches items inside submenus too. It gives null when no
    // item has the name.
    Widget itemWidget(const char *name) {
        VkMenuItem *item = window->menu()->findNamedItem(name);
        return item ? item->baseWidget() : nullptr;
    }

    VkWindow *window = nullptr;
};

TEST_F(Menus, PanesHoldTheTableRowsInOrder) {
    VkMenuBar *bar = window->menu();
    ASSERT_EQ(bar->numItems(), 3);
    EXPECT_STREQ(bar->item(0)->name(), "File");
    auto *file = dynamic_cast<VkSubMenu *>(bar->item(0));
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->numItems(), 4);
    EXPECT_EQ(file->item(2)->menuType(), SEPARATOR);
    EXPECT_EQ(file->item(3)->menuType(), ACTION);
    EXPECT_STREQ(file->item(1)->name(), "Save As...");
    // The item widgets must be children of the pulldown pane.
    EXPECT_EQ(XtParent(file->item(1)->baseWidget()), file->pulldown());
    // Asks Motif itself which menu bar the main window uses, since the window's own pointer would
    // not show that the bar was attached.
    Widget menuBar = nullptr;
    XtVaGetValues(window->mainWindowWidget(), XmNmenuBar, &menuBar, nullptr);
    EXPECT_EQ(menuBar, bar->baseWidget());
}

// A search covers the menu it starts from and what is nested in it. "New" is therefore not found
// from "View", while "Set Output Directory" is found from the bar through "Tool" and "Convert".
// Case counts unless the second argument is true.
TEST_F(Menus, FindsItemsByNameInPanesAndSubmenus) {
    auto *view = dynamic_cast<VkSubMenu *>(window->menu()->findNamedItem("View"));
    ASSERT_NE(view, nullptr);
    EXPECT_NE(dynamic_cast<VkMenuToggle *>(view->findNamedItem("Display Texture Image")), nullptr);
    EXPECT_EQ(view->findNamedItem("New"), nullptr);
    VkMenuItem *nested = window->menu()->findNamedItem("Set Output Directory");
    ASSERT_NE(nested, nullptr);
    EXPECT_STREQ(nested->parentMenu()->name(), "Convert");
    EXPECT_EQ(window->menu()->findNamedItem("display texture image"), nullptr);
    EXPECT_NE(window->menu()->findNamedItem("display texture image", true), nullptr);
    EXPECT_EQ(window->menu()->findNamedItem("Missing"), nullptr);
}

// The click order differs from the table order: "Set Output Directory" comes before "Set Options
// and Go". The records must follow the clicks, so index 1 holds &ownData and index 2 the window.
TEST_F(Menus, ActionsCallTheirCallbackWithTheWindowOrTheirOwnClientData) {
    VkSimulate::click(itemWidget("New"));
    VkSimulate::click(itemWidget("Set Output Directory"));
    VkSimulate::click(itemWidget("Set Options and Go"));
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].widget, "New");
    EXPECT_EQ(calls[0].clientData, static_cast<XtPointer>(window));
    EXPECT_EQ(calls[1].clientData, static_cast<XtPointer>(&ownData));
    EXPECT_EQ(calls[2].clientData, static_cast<XtPointer>(window));
}

TEST_F(Menus, DeactivatedItemsDoNotReact) {
    window->menu()->findNamedItem("New")->deactivate();
    VkSimulate::click(itemWidget("New"));
    EXPECT_TRUE(calls.empty());
    window->menu()->findNamedItem("New")->activate();
    // The total of one also shows that the click on the inactive item was not kept and delivered
    // after activation.
    VkSimulate::click(itemWidget("New"));
    EXPECT_EQ(calls.size(), 1u);
}

// Starting from off, three clicks report 1, 0, 1 and leave the toggle on. setVisualState(false)
// then changes the state while the count stays at three, and setStateAndNotify(true) adds the
// fourth record.
TEST_F(Menus, TogglesReportTheirStateAndVisualStateIsSilent) {
    auto *toggle = dynamic_cast<VkMenuToggle *>(window->menu()->findNamedItem("Display Texture Image"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->getState());
    VkSimulate::click(toggle->baseWidget());
    VkSimulate::click(toggle->baseWidget());
    VkSimulate::click(toggle->baseWidget());
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].toggleSet, 1);
    EXPECT_EQ(calls[1].toggleSet, 0);
    EXPECT_EQ(calls[2].toggleSet, 1);
    EXPECT_EQ(calls[2].clientData, static_cast<XtPointer>(window));
    EXPECT_TRUE(toggle->getState());

    toggle->setVisualState(false);
    EXPECT_FALSE(toggle->getState());
    EXPECT_EQ(calls.size(), 3u);
    toggle->setStateAndNotify(true);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[3].toggleSet, 1);
}

} // namespace

namespace {

// The window manager's close button, sent as the window manager sends it.
void closeFromWindowManager(VkWindow *window) {
    // The shell must be realized before this is called, because XtWindow has no window to give
    // otherwise.
    Display *display = XtDisplay(window->shellWidget());
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = XtWindow(window->shellWidget());
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 means the data is read as longs, which is why the atom and the time go into
    // data.l.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the X server sends the event to the client that created the window,
    // which is this program. Handling pending events afterwards lets the close take effect before
    // the function returns.
    XSendEvent(display, XtWindow(window->shellWidget()), False, NoEventMask, &event);
    theApplication->handlePendingEvents();
}

// The close request hides the second window without deleting it, so the test still deletes both.
// The count of two expects no window left open by an earlier test.
TEST(Windows, ShowTheirViewAndCloseToHiddenWhileAnotherIsOpen) {
    vkTestApp();
    auto *first = new VkWindow("first");
    auto *second = new VkWindow("second");
    Widget view = XmCreateRowColumn(first->mainWindowWidget(), const_cast<char *>("view"), nullptr, 0);
    first->addView(view);
    // Read back from Motif, so the check covers the main window's own resource as well as what
    // viewWidget() returns.
    Widget workWindow = nullptr;
    XtVaGetValues(first->mainWindowWidget(), XmNworkWindow, &workWindow, nullptr);
    EXPECT_EQ(workWindow, view);
    EXPECT_EQ(first->viewWidget(), view);
    first->show();
    second->show();
    theApplication->handlePendingEvents();
    ASSERT_EQ(theApplication->windows().size(), 2u);

    closeFromWindowManager(second);
    EXPECT_FALSE(second->isShown());
    EXPECT_TRUE(first->isShown());
    EXPECT_FALSE(theApplication->quitting());
    delete second;
    delete first;
    EXPECT_TRUE(theApplication->windows().empty());
}

} // namespace
