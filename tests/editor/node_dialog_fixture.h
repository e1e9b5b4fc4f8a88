// The node dialogs' window tests share this fixture: a window of its own, dialogs answered by a
// script, real pointer and key events (xdotool) on the widgets, and saved files read back.
// gtest comes before the X headers, whose None macro breaks it.
#pragma once

#include <gtest/gtest.h>

#include "window_fixture.h"

#include "editor/dialogs/node_dialog.h"
#include "platform/vk/VkPrefItem.h"
#include "platform/vk/VkScreenshot.h"
#include "platform/vk/VkText.h"
#include "tavo/tavo.h"
#include "tavo/writer.h"
#include "tests/support/scene_builder.h"
#include "tests/support/screen_test.h"
#include "tests/support/temp_dir.h"

#include <X11/IntrinsicP.h>

#include <X11/CoreP.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace node_dialog_test {

inline std::string contents(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeBytes(const std::string &path, const sb::Bytes &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// A saved file read back with its dump, into tables of the test's own.
struct ReadBack {
    TavoTables t;
    std::string dump;
    int status = -1;
    explicit ReadBack(const std::string &path) {
        std::FILE *out = std::tmpfile();
        TavoReadOptions opt;
        opt.out = out;
        opt.err = nullptr;
        opt.exit_on_fatal = false;
        status = tavoread_tables(t, path.c_str(), opt);
        std::rewind(out);
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;)
            dump.append(buf, n);
        std::fclose(out);
    }
    bool clean() const { return status == 0 && dump.find("Warning") == std::string::npos; }
    std::string name(u32 index) const {
        if (index >= t.tavoname.size())
            return "(no name " + std::to_string(index) + ")";
        const Name_area &n = t.tavoname[index];
        std::string text(n.node_name.begin(), n.node_name.end());
        text.resize(std::min<size_t>(n.h.name_size - n.h.name_header_size, text.find('\0')));
        return text;
    }
};

// The item `name` of the dialog's item list, of kind Item.
template <class Item> Item *find(VkPrefItem *list, const char *name) {
    auto *item = dynamic_cast<Item *>(list->findItem(name));
    EXPECT_NE(item, nullptr) << name;
    return item;
}
template <class Item> Item *find(VkPrefDialog *dialog, const char *name) {
    return find<Item>(dialog->item(), name);
}

class NodeDialogs : public EditorWindowTest {
protected:
    void editMode() {
        choose("Edit Mode");
        Boolean on = False;
        XtVaGetValues(window->graph()->graphWidget(), "editableArcs", &on, nullptr);
        ASSERT_TRUE(on);
    }
    void save() {
        script.add(VkDialogManager::OK);
        choose("Save");
    }

    // Waits until `w` is on the screen.
    bool viewable(Widget w) {
        for (int i = 0; i < 200; ++i) {
            settle();
            XWindowAttributes a;
            if (XtIsRealized(w) && XGetWindowAttributes(XtDisplay(w), XtWindow(w), &a) &&
                a.map_state == IsViewable)
                return true;
        }
        return false;
    }
    // Clicks the middle of `w` with the real pointer (`count` clicks in a row). A gadget (a dialog's
    // OK or Cancel) has no window of its own: it is aimed at in its parent's.
    void pointerClick(Widget w, int count = 1) {
        bool gadget = !XtIsWidget(w);
        Widget holder = gadget ? XtParent(w) : w;
        ASSERT_TRUE(viewable(holder)) << XtName(w);
        Display *dpy = XtDisplay(holder);
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(dpy, XtWindow(holder), DefaultRootWindow(dpy),
                              (gadget ? w->core.x : 0) + w->core.width / 2,
                              (gadget ? w->core.y : 0) + w->core.height / 2, &x, &y, &child);
        std::string command = "xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) +
                              " click --repeat " + std::to_string(count) + " --delay 60 1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        settle();
    }
    // Types `text` with real key presses into the text field of `item`, replacing what it holds.
    void pointerType(VkPrefItem *item, const std::string &text) {
        pointerClick(item->baseWidget());
        std::string command = "xdotool key --delay 5 End key --repeat 60 --delay 5 BackSpace";
        // "--": a text with a leading minus ("-1") is not an option of xdotool's.
        if (!text.empty())
            command += " type --delay 20 -- '" + text + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        settle();
    }
    // The dialog a real double click on node `name` opens.
    VkPrefDialog *doubleClickNode(const char *name) {
        VkNode *node = window->graph()->find(name);
        EXPECT_NE(node, nullptr) << name;
        if (!node)
            return nullptr;
        size_t before = VkDialogManager::allDialogs().size();
        pointerClick(node->baseWidget(), 2);
        for (int i = 0; i < 100 && VkDialogManager::allDialogs().size() == before; ++i)
            settle();
        if (VkDialogManager::allDialogs().size() == before)
            return nullptr;
        auto *dialog = dynamic_cast<VkPrefDialog *>(VkDialogManager::allDialogs().back());
        if (dialog)
            viewable(dialog->baseWidget());
        return dialog;
    }
    void pressApply(VkPrefDialog *dialog) { pointerClick(dialog->button(VkDialogManager::APPLY)); }

    // The dialog of node `name` (labelled `label`, or its name), opened as its double click does.
    VkPrefDialog *openDialog(const char *name, const char *label = nullptr) {
        VkPrefDialog *dialog = window->openNodeDialog(name, label ? label : name);
        settle();
        return dialog;
    }
    void apply(VkPrefDialog *dialog) {
        dialog->pressButton(VkDialogManager::APPLY);
        settle();
    }
    std::string file(const sb::Bytes &bytes, const char *name = "scene.tavo") {
        std::string path = folder.path(name);
        writeBytes(path, bytes);
        return path;
    }
    sb::TempDir folder{"node-dialogs"};
};

} // namespace node_dialog_test
