// The "Ovi tool" menu driven as a user would: the options dialog worked through its widgets (and
// the real pointer and keyboard on the main path), the conversion and the two previews run with
// stand-ins for every outside program, and the options read back from the options file.
// gtest comes before the X headers, whose None macro breaks it.
#include <gtest/gtest.h>

#include "standins.h"
#include "window_fixture.h"

#include "editor/TavobakeDialog.h"
#include "platform/vk/VkPrefItem.h"
#include "platform/vk/VkScreenshot.h"
#include "platform/vk/VkText.h"
#include "tavo/options.h"
#include "tests/support/screen_test.h"
#include "tests/support/temp_dir.h"

#include <X11/IntrinsicP.h>

#include <X11/CoreP.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Depth-first search that tests an item's own name before its children's, so the first match in
// tree order wins when a name is used more than once. A null item, or a tree without the name,
// gives null.
VkPrefItem *findItem(VkPrefItem *item, const char *name) {
    if (!item)
        return nullptr;
    if (std::strcmp(item->name(), name) == 0)
        return item;
    auto *group = dynamic_cast<VkPrefGroup *>(item);
    // The `group &&` test sits in the loop condition, so for an item that is not a group the loop
    // body never runs.
    for (int i = 0; group && i < group->size(); ++i)
        if (VkPrefItem *found = findItem(group->item(i), name))
            return found;
    return nullptr;
}

// Both a missing name and an item of another kind than `T` end in null plus a recorded failure.
// ADD_FAILURE does not stop the test, so a caller that uses the result at once relies on the name
// and the kind being right.
template <class T> T *itemOf(VkDialogManager &dialog, const char *name) {
    auto *pd = dynamic_cast<VkPrefDialog *>(&dialog);
    T *item = pd ? dynamic_cast<T *>(findItem(pd->item(), name)) : nullptr;
    if (!item)
        ADD_FAILURE() << "no item " << name;
    return item;
}

// The real pointer clicks the middle of `w` (a gadget, such as a dialog's buttons, lies in its
// parent's window); the events are then handled.
void pointerClick(Widget w) {
    // A gadget has no window of its own and its core.x and core.y count from its parent's window,
    // so they are added only in that case. A gadget at x 40 with width 20 is clicked at 50 in the
    // parent; a widget of width 20 is clicked at 10 in its own window.
    bool gadget = !XtIsWidget(w);
    Widget holder = gadget ? XtParent(w) : w;
    Display *dpy = XtDisplay(holder);
    int x = 0, y = 0;
    Window child;
    // xdotool moves the pointer in root window coordinates, so the point is translated from the
    // holder's window to the root.
    XTranslateCoordinates(dpy, XtWindow(holder), DefaultRootWindow(dpy),
                          (gadget ? w->core.x : 0) + w->core.width / 2,
                          (gadget ? w->core.y : 0) + w->core.height / 2, &x, &y, &child);
    // With --sync, xdotool waits until the pointer has moved before it clicks; otherwise the click
    // could land where the pointer was before.
    std::string command =
        "xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1";
    // A failed ASSERT leaves this helper only; the test that called it goes on.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // The round trip to the server brings the events it has already generated into the queue,
    // where the next call finds them. False keeps the queued events instead of discarding them.
    XSync(dpy, False);
    theApplication->handlePendingEvents();
}

// Types into whatever holds the keyboard focus, so the caller clicks the field first. The text
// goes to the shell between single quotes and must not contain one itself.
void keyboardType(Display *dpy, const std::string &text) {
    std::string command = "xdotool type --delay 5 '" + text + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    XSync(dpy, False);
    // Several passes, so that events which arrive while one pass runs are picked up by a later
    // one.
    for (int i = 0; i < 5; ++i)
        theApplication->handlePendingEvents();
}

class OviTool : public EditorWindowTest {
protected:
    OviTool() : EditorWindowTest(false) {}
    void SetUp() override {
        EditorWindowTest::SetUp();
        std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
        optionsFile = home + "/" + optionfile;
        // Apply writes the options file; it must be the test's own, never the user's.
        if (getcnvoptpath() != optionsFile)
            GTEST_SKIP() << "the options file is not in the test's home folder";
        // Set only once the skip above is passed. TearDown also runs after a skip, and an empty
        // path tells it that the working directory was never changed.
        savedCwd = fs::current_path();
        fs::create_directories(root / "work");
        fs::create_directories(prev);
        fs::create_directories(out);
        writeStandin((prev / "tavobake").string());
        fs::current_path(root / "work");
        for (const char *name : {"tavobake", "make", "trevask", "zelk", "murn"})
            unsetenv(("STANDIN_STATUS_" + std::string(name)).c_str());

        // Keeps what the window prints at its start out of the test's output.
        testing::internal::CaptureStdout();
        makeWindow();
        testing::internal::GetCapturedStdout();
        openFile(EXAMPLE_SCENE);
        // Reset after the window is made, because a new window reads the options file and would
        // overwrite these values.
        ngops = TavobakeOpts{};
        // The directory carries its trailing slash because the output name is appended to it
        // directly: out + "/" and "scene.c" become out/scene.c.
        set_opt_field(ngops.dirname, out.string() + "/");
        set_opt_field(ngops.outputfile, "scene.c");
        clearStandinRuns();
    }
    // The working directory is put back here, before the member `tmp` is destroyed together with
    // the fixture, so the process no longer stands inside the temporary folder by then.
    void TearDown() override {
        EditorWindowTest::TearDown();
        if (!savedCwd.empty())
            fs::current_path(savedCwd);
    }

    // Chooses `item` and returns what was printed meanwhile.
    std::string chooseCapturing(const char *item) {
        // gtest allows one capture of standard output at a time, so a dialog step that runs during
        // this call cannot use readBack(), which captures as well.
        testing::internal::CaptureStdout();
        choose(item);
        return testing::internal::GetCapturedStdout();
    }
    // Answers the options dialog: `work` first edits its items, Apply is pressed when asked,
    // then the dialog is closed with `answer`.
    void answerOptions(std::function<void(VkDialogManager &)> work, bool apply = true,
                       VkDialogManager::VkDialogReason answer = VkDialogManager::OK) {
        // The callback runs later, when the dialog is posted during choose(), so `work` and
        // `apply` are captured by value. An empty `work` leaves the items as the dialog shows
        // them.
        script.addStep({answer, "", [work, apply](VkDialogManager &d) {
                            if (work)
                                work(d);
                            if (apply)
                                d.pressButton(VkDialogManager::APPLY);
                        }});
    }
    // The options file as the editor would read it at its next start.
    TavobakeOpts readBack() {
        // The reader fills the global `ngops`. The record is saved and put back around the call,
        // so that a test can still compare what the editor holds with what the file holds.
        TavobakeOpts now = ngops;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(read_convert_options_from(optionsFile));
        testing::internal::GetCapturedStdout();
        TavobakeOpts file = ngops;
        ngops = now;
        return file;
    }
    // Gives the first recorded run of that name, so a test that wants a later one calls
    // clearStandinRuns() in between. If there is none, it records a failure and returns an empty
    // run.
    StandinRun runOf(const std::string &name) {
        for (const StandinRun &run : standinRuns())
            if (run.name == name)
                return run;
        ADD_FAILURE() << name << " did not run";
        return {};
    }
    // The converter's arguments before those the caller appends.
    static Strings optionArgs() {
        // Built from `ngops` as it stands at the time of the call, so the options must be set
        // first. The first entry is the program itself and is dropped, since a recorded run lists
        // only what follows it.
        Strings args = cmd_tavobake().args;
        args.erase(args.begin());
        return args;
    }
    // Takes `a` by value, so the caller's list stays as it was.
    static Strings plus(Strings a, const Strings &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    // Members are initialised in the order they are declared: `root` needs `tmp`, and `prev` and
    // `out` need `root`.
    sb::TempDir tmp{"ovi-tool"};
    // Resolves symbolic links, because a started process reports its working directory without
    // them and the tests compare the two as strings.
    fs::path root = fs::canonical(tmp.dir());
    fs::path prev = root / "oviprev";
    fs::path out = root / "out";
    fs::path savedCwd;
    std::string optionsFile;
};

// The main path with the real pointer and keyboard: the menus, a flag, a mask bit, a typed label,
// Apply and OK. The converter gets the applied options, and the options file holds them.
TEST_F(OviTool, SetOptionsAndGoWithThePointerAndKeyboard) {
    if (!haveXdotool())
        GTEST_SKIP() << "xdotool is not installed (scripts/deps/editor.txt)";
    // Given without a folder; the converter is expected to get it with the output directory in
    // front, as out/scene.h.
    set_opt_field(ngops.headerfile, "scene.h");
    script.addStep({VkDialogManager::OK, "", [](VkDialogManager &d) {
                        // The two toggles map to different fields: nocomdef stores the flag's text
                        // "-nocomdef", while bit2 sets 1 << 2 in the mask, hence "-regmask 4"
                        // below.
                        pointerClick(itemOf<VkPrefToggle>(d, "nocomdef")->baseWidget());
                        pointerClick(itemOf<VkPrefToggle>(d, "bit2")->baseWidget());
                        // The click gives the text field the keyboard focus that the typing
                        // depends on.
                        pointerClick(itemOf<VkPrefText>(d, "label")->baseWidget());
                        keyboardType(XtDisplay(d.baseWidget()), "my lab");
                        // Apply must come before OK: OK on its own converts with the values held
                        // before the dialog.
                        pointerClick(d.button(VkDialogManager::APPLY));
                        pointerClick(d.button(VkDialogManager::OK));
                    }});
    script.add(VkDialogManager::OK); // the report at the end
    testing::internal::CaptureStdout();
    pointerClick(window->menu()->findNamedItem("Ovi tool")->baseWidget());
    pointerClick(window->menu()->findNamedItem("Convert to Ovi DL")->baseWidget());
    // This click returns only after the options dialog, the conversion and the report have run
    // inside its event handling, so the log and the trace are complete on the next lines.
    pointerClick(window->menu()->findNamedItem("Set Options and Go")->baseWidget());
    std::string trace = testing::internal::GetCapturedStdout();

    // An ASSERT, because the entries are indexed right after it.
    ASSERT_EQ(script.log().size(), 2u) << trace;
    EXPECT_EQ(script.log()[0].name, "tavobakeDialog");
    EXPECT_EQ(script.log()[0].answer, VkDialogManager::OK);
    EXPECT_EQ(script.log()[1].kind, "information");
    EXPECT_EQ(script.log()[1].message, "The scene was converted into " + out.string() + "/scene.c.");
    EXPECT_EQ(standinNames(), Strings{"tavobake"}) << "no loader was started: nothing to stop";
    StandinRun convert = runOf("tavobake");
    EXPECT_EQ(convert.cwd, prev.string());
    EXPECT_EQ(convert.args, (Strings{"-regmask", "4", "-nocomdef", "-header", out.string() + "/scene.h",
                                     "-label", "my lab", "tavopv", out.string() + "/scene.c"}));
    // The scene was written here under the name the converter gets as its input, which is relative
    // to the preview folder.
    EXPECT_TRUE(fs::is_regular_file(prev / "tavopv"));
    EXPECT_NE(trace.find("APPLY.\nCall applyOptions.\noptions\n"), std::string::npos) << trace;
    // The trace is a line for a shell, so the label with a blank is quoted, while the recorded
    // arguments above hold it bare.
    EXPECT_NE(trace.find("(cd ../oviprev ; ./tavobake -regmask 4 -nocomdef -header " + out.string() +
                         "/scene.h -label 'my lab' tavopv " + out.string() + "/scene.c)\n"),
              std::string::npos)
        << trace;
    TavobakeOpts file = readBack();
    EXPECT_STREQ(file.label, "my lab");
    EXPECT_STREQ(file.nocomdef, "-nocomdef");
    EXPECT_STREQ(file.regmask, "4");
    EXPECT_STREQ(file.outmask, "") << "an untouched mask group keeps its field";
}

// The dialog's item tree, its labels from the default resources, and a picture of it
// (tavobake-dialog.png in the folder the tests run in).
TEST_F(OviTool, TheOptionsDialogHasItsItemsAndLabels) {
    // Lives outside the callback, which fills it while the dialog is up; its size is checked once
    // the dialog is closed.
    Picture picture;
    answerOptions(
        [this, &picture](VkDialogManager &d) {
            auto *list = dynamic_cast<VkPrefGroup *>(dynamic_cast<VkPrefDialog &>(d).item());
            // Ends the callback only; the dialog is then still answered with Cancel.
            ASSERT_NE(list, nullptr);
            Strings top;
            for (int i = 0; i < list->size(); ++i)
                top.push_back(list->item(i)->name());
            // Several separators share the name "sep", so a search by name would find just the
            // first. Comparing the whole list checks their places too.
            EXPECT_EQ(top, (Strings{"title", "sep", "sep", "options", "sep", "regmask", "sep", "outmask",
                                    "sep", "preview", "sep", "segment"}));
            auto *options = itemOf<VkPrefGroup>(d, "options");
            Strings inOptions;
            for (int i = 0; i < options->size(); ++i)
                inOptions.push_back(options->item(i)->name());
            EXPECT_EQ(inOptions, (Strings{"dirName", "output", "header", "label", "scale", "tavoinfo",
                                          "nocomdef", "vtxshare", "vtxcache", "strictflat", "noalignpad",
                                          "outobj", "nogeomclr", "strictcidx"}));
            EXPECT_FALSE(options->horizontal());
            EXPECT_TRUE(itemOf<VkPrefGroup>(d, "outmask")->horizontal());
            EXPECT_EQ(itemOf<VkPrefText>(d, "outobj")->columns(), 20);
            EXPECT_EQ(itemOf<VkPrefText>(d, "clutseg")->columns(), 5);

            // `base` tells which widget carries the text: the item's own base widget, as for the
            // title and the toggles inside a group, or the separate label widget beside or above
            // an item.
            struct Label {
                const char *item;
                bool base;
                const char *text;
            } labels[] = {
                {"title", true, "Convert Options"},
                {"options", false, ""},
                {"dirName", false, "Directory for file output"},
                {"output", false, "Output File Name (*.c)"},
                {"nocomdef", false, "Disable Output for common define, typedef block"},
                {"strictcidx", false, "When CI 8 selected, always output CI 8"},
                {"regmask", false, "disable Zarn register setting"},
                {"bit2", true, "color combine mode"},
                {"outmask", false, "DO NOT OUTPUT"},
                {"vtxlst", true, "Vtx list"},
                {"preview", false, "Preview Type"},
                {"p_vtxcdeform", true, "Vtx Color Anim."},
                {"segment", false, "Segment Number of Gfx Data"},
                {"clutseg", false, "TLUT (default 7)"},
            };
            for (const Label &l : labels) {
                // Asks for the base class, so items of different kinds can share one table.
                VkPrefItem *item = itemOf<VkPrefItem>(d, l.item);
                if (item) {
                    EXPECT_EQ(vkLabelText(l.base ? item->baseWidget() : item->labelWidget()), l.text)
                        << l.item;
                }
            }
            // Every resource line addresses an item of the dialog.
            for (const char **line = TavobakeDialog::_defaultResources; *line; ++line) {
                // Takes the widget name between the line's first character and the first dot, then
                // cuts the suffix to get the item's name: five characters for "Label", otherwise
                // four. A line that starts with "*nocomdefLabel." gives "nocomdefLabel" and then
                // "nocomdef".
                std::string name(*line + 1, std::strcspn(*line + 1, "."));
                name = name.substr(0, name.size() - (name.ends_with("Label") ? 5 : 4));
                // Uses findItem rather than itemOf, so that a failure shows the whole resource
                // line.
                EXPECT_NE(findItem(dynamic_cast<VkPrefDialog &>(d).item(), name.c_str()), nullptr) << *line;
            }

            // Lets the dialog handle its pending expose events, so that it is drawn before its
            // window is read.
            theApplication->handlePendingEvents();
            // The current directory lies in the temporary tree, so the picture goes to the
            // directory the test program was started in.
            std::string error, shot = (savedCwd / "tavobake-dialog.png").string();
            EXPECT_TRUE(
                VkScreenshot::saveWindow(XtDisplay(d.shellWidget()), XtWindow(d.shellWidget()), shot, error))
                << error;
            // Reading the file back shows that it is a valid picture and gives the size checked
            // below.
            EXPECT_TRUE(readPng(shot, picture));
        },
        false, VkDialogManager::CANCEL);
    chooseCapturing("Set Options and Go");
    EXPECT_GT(picture.width, 300);
    EXPECT_GT(picture.height, 500);
}

// Every kind of item: the dialog shows the record, and Apply stores each as its kind says.
TEST_F(OviTool, ApplyMapsEveryItemKindIntoTheOptionsFile) {
    // The starting values differ from those entered below, so a field that Apply fails to store
    // shows up. Fields that no step touches, such as nogeomclr and vtxseg, must come through
    // unchanged.
    set_opt_field(ngops.outputfile, "old.c");
    set_opt_field(ngops.strictflat, "-strictflat");
    set_opt_field(ngops.nogeomclr, "-nogeomclr");
    // 5 is 1 + 4, which the dialog must show as maskh and bitmap switched on and the other listed
    // bits off.
    set_opt_field(ngops.outmask, "5");
    set_opt_field(ngops.preview, "2");
    set_opt_field(ngops.regmask, "");
    set_opt_field(ngops.vtxseg, "5");
    // Copied before the dialog runs. The record is expected to keep this directory although
    // "/elsewhere/" is typed into the dirName item.
    const std::string dirname = ngops.dirname;
    answerOptions(
        [](VkDialogManager &d) {
            // What the dialog shows of the record.
            EXPECT_STREQ(itemOf<VkPrefText>(d, "output")->getValue(), "old.c");
            EXPECT_TRUE(itemOf<VkPrefToggle>(d, "strictflat")->getValue());
            EXPECT_FALSE(itemOf<VkPrefToggle>(d, "nocomdef")->getValue());
            const char *outmaskOn[] = {"maskh", "bitmap"};
            for (const char *bit : {"maskh", "tlut", "bitmap", "deform", "scene"})
                EXPECT_EQ(itemOf<VkPrefToggle>(d, bit)->getValue(),
                          std::strcmp(bit, outmaskOn[0]) == 0 || std::strcmp(bit, outmaskOn[1]) == 0)
                    << bit;
            EXPECT_TRUE(itemOf<VkPrefToggle>(d, "p_fromscene")->getValue());

            // typeText replaces what a field holds: "old.c" becomes "new.c", not a mixture. The
            // empty value for clutseg checks that a field can be cleared. vtxseg is left out on
            // purpose of the comparison below, where it must still be "5".
            struct Text {
                const char *item, *value;
            } texts[] = {
                {"dirName", "/elsewhere/"}, {"output", "new.c"},      {"header", "new.h"}, {"label", "lab"},
                {"scale", "0.5"},           {"tavoinfo", "info.txt"}, {"vtxshare", "16"},  {"vtxcache", "32"},
                {"outobj", "tree 1"},       {"imgseg", "9"},          {"clutseg", ""}};
            for (const Text &t : texts)
                VkSimulate::typeText(itemOf<VkPrefText>(d, t.item)->baseWidget(), t.value);
            // Switching anims and scene on while maskh and bitmap go off turns the outmask from 5
            // into 256 + 512 = 768. With p_fromscene off, no preview type is left and the field
            // becomes "0".
            for (const char *on : {"nocomdef", "strictcidx", "anims", "scene"})
                VkSimulate::setToggle(itemOf<VkPrefToggle>(d, on)->baseWidget(), true);
            for (const char *off : {"strictflat", "maskh", "bitmap", "p_fromscene"})
                VkSimulate::setToggle(itemOf<VkPrefToggle>(d, off)->baseWidget(), false);
        },
        true, VkDialogManager::CANCEL);
    std::string trace = chooseCapturing("Set Options and Go");

    EXPECT_TRUE(standinRuns().empty()) << "Cancel after Apply runs nothing";
    // A text item traces its name, the record's old value, the text read from the dialog and the
    // new value, in that order.
    EXPECT_NE(trace.find("output\nngops(before) = old.c\nnew.c\nngops(after) = new.c\n"), std::string::npos)
        << trace;
    EXPECT_NE(
        trace.find("regmask\noutmask\npreview\nsegment\nGet Values from Dialog.\n" + dirname + "\nnew.c\n"),
        std::string::npos)
        << trace;
    // The table below keeps pointers into this copy and into `dirname`, so both must live until
    // the loop is done.
    TavobakeOpts file = readBack();
    struct Field {
        const char *name, *got, *expected;
    } fields[] = {
        {"dirname", file.dirname, dirname.c_str()},
        {"outputfile", file.outputfile, "new.c"},
        {"headerfile", file.headerfile, "new.h"},
        {"label", file.label, "lab"},
        {"scale", file.scale, "0.5"},
        {"tavoinfo", file.tavoinfo, "info.txt"},
        {"nocomdef", file.nocomdef, "-nocomdef"},
        {"number_vertex", file.number_vertex, "16"},
        {"cache_size", file.cache_size, "32"},
        {"strictflat", file.strictflat, ""},
        {"noalignpad", file.noalignpad, ""},
        {"outputobj", file.outputobj, "tree 1"},
        {"nogeomclr", file.nogeomclr, "-nogeomclr"},
        {"regmask", file.regmask, ""},
        {"outmask", file.outmask, "768"},
        {"preview", file.preview, "0"},
        {"strictcidx", file.strictcidx, "-strictcidx"},
        {"vtxseg", file.vtxseg, "5"},
        {"imgseg", file.imgseg, "9"},
        {"clutseg", file.clutseg, ""},
    };
    for (const Field &f : fields)
        EXPECT_STREQ(f.got, f.expected) << f.name;
    EXPECT_STREQ(ngops.outmask, "768") << "the record holds what the file holds";
}

// OK without Apply closes the dialog and converts with the values held before it.
TEST_F(OviTool, OkWithoutApplyConvertsWithThePreviousValues) {
    // Written to the options file as well, so that the file's label at the end shows whether OK
    // stored the typed "after".
    set_opt_field(ngops.label, "before");
    testing::internal::CaptureStdout();
    write_convert_options_to(optionsFile);
    testing::internal::GetCapturedStdout();
    answerOptions(
        [](VkDialogManager &d) {
            VkSimulate::typeText(itemOf<VkPrefText>(d, "label")->baseWidget(), "after");
        },
        false);
    // The answers are used in the order they were queued: the options dialog, the question about
    // discarding, then the report. That is why the question is entry 1 of the log.
    script.add(VkDialogManager::OK); // discard the values not applied
    script.add(VkDialogManager::OK); // the report at the end
    chooseCapturing("Set Options and Go");
    EXPECT_EQ(script.log()[1].message, "Discard the values not applied?");
    EXPECT_EQ(runOf("tavobake").args, (Strings{"-label", "before", "tavopv", out.string() + "/scene.c"}));
    EXPECT_STREQ(readBack().label, "before");
    EXPECT_EQ(script.unexpected(), 0);
}

// Values with blanks, quotes and shell syntax reach the converter as single arguments, and the
// traced command line, pasted into a shell, runs the very same command.
TEST_F(OviTool, HostileOptionValuesReachTheConverterWhole) {
    // Let through to a shell unquoted, the first three would run a command that creates "pwned",
    // and the last would expand to file names. The third also holds a single quote, which simple
    // quoting with ' would break on.
    const Strings hostile = {"a b;touch pwned", "$(touch pwned)", "it's `touch pwned`", "*"};
    set_opt_field(ngops.label, hostile[0]);
    set_opt_field(ngops.outputobj, hostile[1]);
    set_opt_field(ngops.scale, hostile[2]);
    set_opt_field(ngops.outputfile, hostile[3]);
    // No Apply, so the values go from the record to the command without passing through the
    // dialog's items.
    answerOptions(nullptr, false);
    script.add(VkDialogManager::OK); // the report at the end
    std::string trace = chooseCapturing("Set Options and Go");
    // The converter's own argument order, not the order in which the fields were set above.
    Strings expected = {"-scale", hostile[2], "-outobj", hostile[1],
                        "-label", hostile[0], "tavopv",  out.string() + "/" + hostile[3]};
    EXPECT_EQ(runOf("tavobake").args, expected);
    // Both folders are checked, because a stray command could run in the converter's directory or
    // in the editor's.
    EXPECT_FALSE(fs::exists(prev / "pwned"));
    EXPECT_FALSE(fs::exists(root / "work" / "pwned"));

    // The last such line in the trace is the conversion; it is cut at its line end to leave just
    // the command.
    std::string line = trace.substr(trace.rfind("(cd ../oviprev ; ./tavobake"));
    line = line.substr(0, line.find('\n'));
    // runOf returns the first match, so without this the check below would look at the editor's
    // run again instead of the pasted one.
    clearStandinRuns();
    // The line starts with a cd to ../oviprev, which works because the test's working directory is
    // still root/work.
    ASSERT_EQ(run_command({"", {"sh", "-c", line}}).status, 0) << line;
    EXPECT_EQ(runOf("tavobake").args, expected) << line;
    EXPECT_FALSE(fs::exists(prev / "pwned"));
}

// A preview runs the converter and make in the preview folder, with its own label and header,
// and starts the board loader in the background only when make succeeds.
TEST_F(OviTool, PreviewsRunTheirCommandsAndWarnOnFailure) {
    // The cases share one window and are not independent. The first leaves zelk running, so the
    // second starts with killzelk; the third kills again, but its make fails and starts no loader,
    // so the fourth has nothing to kill. Moving a row changes the expected `runs` of its
    // neighbours. A null `warning` means that a loader is expected, even where the converter alone
    // fails.
    struct Case {
        const char *item;
        Strings failing; // stand-ins that exit with status 2
        Strings runs;    // in order; a loader last
        const char *warning;
    } cases[] = {
        // In this order: a kill command runs only for the loader the case before started.
        {"Ovicon preview(Emu-Board)", {}, {"tavobake", "make", "zelk"}, nullptr},
        {"Ovicon preview(Emu-Board)", {"tavobake"}, {"killzelk", "tavobake", "make", "zelk"}, nullptr},
        {"Ovicon preview(Emu-Board)",
         {"make"},
         {"killzelk", "tavobake", "make"},
         "Can't make Ovi data.\nmake: exited with status 2\nmake: no rule for model.o"},
        {"Ovicon preview(Emu-Board)",
         {"tavobake", "make"},
         {"tavobake", "make"},
         "Can't make Ovi data.\ntavobake: exited with status 2\nmake: exited with status 2\nmake: no rule "
         "for model.o"},
        {"Ovicon preview(IS)", {}, {"tavobake", "make", "trevask", "murn"}, nullptr},
        {"Ovicon preview(IS)",
         {"make"},
         {"killmurn", "tavobake", "make"},
         "Can't make Ovi data.\nmake: exited with status 2\nmake: no rule for model.o"},
        {"Ovicon preview(IS)",
         {"trevask"},
         {"tavobake", "make", "trevask"},
         "Can't make rom.\ntrevask: exited with status 2"},
    };
    // make complains on every run; only a failure shows it.
    setenv("STANDIN_STDERR_make", "make: no rule for model.o", 1);
    // The label and header are set to check that the preview replaces them with "prev" and
    // "model.h"; the scale is an option it must pass on.
    set_opt_field(ngops.label, "mine");
    set_opt_field(ngops.headerfile, "mine.h");
    set_opt_field(ngops.scale, "2");
    // Computed after the fields above are set, because optionArgs() reads the current record.
    const Strings converterArgs =
        plus(optionArgs(), {"-label", "prev", "-header", "model.h", "tavopv", "model.c"});
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.item) + " failing " + testing::PrintToString(c.failing));
        clearStandinRuns();
        // Removed so that finding it after the run proves that this case wrote the scene.
        fs::remove(prev / "tavopv");
        for (const std::string &name : c.failing)
            setenv(("STANDIN_STATUS_" + name).c_str(), "2", 1);
        // The script's log keeps growing over the cases, so its present length marks where this
        // case's entries begin.
        size_t posted = script.log().size();
        // Starts as true, so that a warning which never appears also fails the check below.
        bool busyAtWarning = true;
        // Capturing by reference works because the step is used up by the choose call in this same
        // pass of the loop.
        if (c.warning)
            script.addStep({VkDialogManager::OK, "",
                            [&](VkDialogManager &) { busyAtWarning = theApplication->isBusy(); }});
        std::string trace = chooseCapturing(c.item);
        for (const std::string &name : c.failing)
            unsetenv(("STANDIN_STATUS_" + name).c_str());

        bool loader = !c.warning;
        // The loader runs in the background and may log itself after the menu command has
        // returned, so the list of runs is complete only after this wait.
        if (loader) {
            EXPECT_TRUE(waitForStandin(c.runs.back()));
        }
        EXPECT_EQ(standinNames(), c.runs);
        EXPECT_TRUE(fs::is_regular_file(prev / "tavopv"));
        EXPECT_EQ(runOf("tavobake").args, converterArgs);
        // The kill commands run in the editor's own working directory, the others in the preview
        // folder. rfind with position 0 is a test for the prefix "kill".
        for (const StandinRun &run : standinRuns()) {
            bool kill = run.name.rfind("kill", 0) == 0;
            EXPECT_EQ(run.cwd, kill ? (root / "work").string() : prev.string()) << run.name;
            // A loader that outlives the command with an inherited descriptor would keep the
            // editor's connection open.
            EXPECT_FALSE(run.holdsSocket) << run.name << " holds a socket of the editor";
        }
        if (std::find(c.runs.begin(), c.runs.end(), "trevask") != c.runs.end()) {
            EXPECT_EQ(runOf("trevask").args, Strings{"rom"});
        }
        if (loader && c.runs.back() == "murn") {
            EXPECT_EQ(runOf("murn").args, Strings{"rom"});
        }
        int status;
        // waitpid gives -1 only when the process has no children at all: a child still running
        // would give 0, and one that ended unreaped would give its process id. The background
        // loader must therefore not remain a child of the editor.
        EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << "a child process is left behind";

        std::vector<VkPostedDialog> log(script.log().begin() + long(posted), script.log().end());
        // An ASSERT, since the first and last entries are read next.
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0].kind, "busy");
        EXPECT_EQ(log[0].message, "making Ovi data...");
        // A successful preview posts no report of its own, so its last entry is still a busy one.
        EXPECT_EQ(log.back().kind, c.warning ? "warning" : "busy");
        if (c.warning) {
            EXPECT_EQ(log.back().message, c.warning);
            EXPECT_FALSE(busyAtWarning) << "the busy state ends before the warning";
        }
        EXPECT_FALSE(theApplication->isBusy());
        // The two commands are joined by ";", not "&&", so make runs whatever the converter's
        // result was, as the cases with a failing tavobake expect.
        EXPECT_NE(trace.find(" tavopv model.c) ; (cd ../oviprev ; make)\n"), std::string::npos) << trace;
    }
    unsetenv("STANDIN_STDERR_make");
    EXPECT_EQ(script.unexpected(), 0);
}

// Where nothing may run: no converter in the preview folder, a scene that cannot be written
// there, or a conversion without somewhere to write to.
TEST_F(OviTool, RefusesToRunWithoutConverterSceneOrOutput) {
    // `arrange` spoils one thing in an otherwise working setup, so each warning can be put down to
    // a single cause. Nothing may be started in these cases, so `runs` is empty throughout.
    struct Case {
        const char *name;
        std::function<void(const fs::path &prev)> arrange;
        const char *item;
        std::string warning;
        Strings runs;
    } cases[] = {
        {"no converter",
         [](const fs::path &p) { fs::remove(p / "tavobake"); },
         "Ovicon preview(Emu-Board)",
         "Can't find the converter " + prev.string() + "/tavobake.",
         {}},
        {"converter not executable",
         [](const fs::path &p) { chmod((p / "tavobake").c_str(), 0644); },
         "Ovicon preview(IS)",
         "Can't find the converter " + prev.string() + "/tavobake.",
         {}},
        {"no preview folder",
         [](const fs::path &p) { fs::remove_all(p); },
         "Set Options and Go",
         "Can't find the converter " + prev.string() + "/tavobake.",
         {}},
        {"scene not writable",
         [](const fs::path &p) { fs::create_directory(p / "tavopv"); },
         "Ovicon preview(IS)",
         "Can't write TAVO File!",
         {}},
        {"scene not writable",
         [](const fs::path &p) { fs::create_directory(p / "tavopv"); },
         "Set Options and Go",
         "Can't write TAVO File!",
         {}},
        {"no output folder",
         [](const fs::path &) { set_opt_field(ngops.dirname, "/no/such/folder/"); },
         "Set Options and Go",
         "The output directory /no/such/folder/ does not exist.",
         {}},
        {"no output file",
         [](const fs::path &) { set_opt_field(ngops.outputfile, ""); },
         "Set Options and Go",
         "No output file name is set.",
         {}},
    };
    // Some cases change the record, so it is put back before the next one.
    const TavobakeOpts start = ngops;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have removed the converter or the folder, changed the file mode, or
        // put a folder in the scene's place, so the preview folder is rebuilt from nothing. It
        // must happen before arrange().
        fs::remove_all(prev);
        fs::create_directories(prev);
        writeStandin((prev / "tavobake").string());
        ngops = start;
        c.arrange(prev);
        clearStandinRuns();
        // Only the conversion opens the options dialog; for a preview this step would stay queued
        // and be met by the warning instead.
        if (std::strcmp(c.item, "Set Options and Go") == 0)
            answerOptions(nullptr, false);
        script.add(VkDialogManager::OK);
        chooseCapturing(c.item);
        EXPECT_EQ(script.log().back().kind, "warning");
        // A write failure's warning adds the file and the reason on a second line.
        const std::string &shown = script.log().back().message;
        // Without a line break find gives npos, and substr then keeps the whole message, so one
        // check serves both forms of warning.
        EXPECT_EQ(shown.substr(0, shown.find('\n')), c.warning);
        // The scene's name is taken by a folder: the system's reason says so.
        if (c.warning == std::string("Can't write TAVO File!")) {
            EXPECT_TRUE(shown.ends_with("tavopv: Is a directory")) << shown;
        }
        EXPECT_EQ(standinNames(), c.runs);
        // Tests for a regular file and not for existence, because two of the cases put a folder of
        // that name there.
        EXPECT_FALSE(fs::is_regular_file(prev / "tavopv"));
        EXPECT_FALSE(theApplication->isBusy());
    }
    EXPECT_EQ(script.unexpected(), 0);
}

// An options file that cannot be written is reported on standard error only; the applied values
// still hold for the conversion.
TEST_F(OviTool, UnwritableOptionsFileIsReportedAndTheValuesStillApply) {
    // A folder in the file's place makes opening it for writing fail for any user, whereas
    // permission bits would not stop root.
    fs::remove(optionsFile);
    fs::create_directory(optionsFile);
    answerOptions([](VkDialogManager &d) {
        VkSimulate::typeText(itemOf<VkPrefText>(d, "label")->baseWidget(), "new");
    });
    script.add(VkDialogManager::OK); // the report at the end
    // Standard error is captured separately from standard output, so this can surround
    // chooseCapturing, which captures the latter.
    testing::internal::CaptureStderr();
    chooseCapturing("Set Options and Go");
    std::string err = testing::internal::GetCapturedStderr();
    // The next window reads the file at its start.
    fs::remove(optionsFile);
    testing::internal::CaptureStdout();
    write_convert_options_to(optionsFile);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(err.find("Can't write convert options. " + optionsFile), std::string::npos) << err;
    EXPECT_TRUE(warnings().empty());
    EXPECT_EQ(runOf("tavobake").args, (Strings{"-label", "new", "tavopv", out.string() + "/scene.c"}));
}

// "Set Options and Go" ends with a report: the converter's failure with its own reason (exit
// status or signal, and its last lines on standard error), or where the output went.
TEST_F(OviTool, CancelledOptionsRunNothingAndTheConversionReportsItsOutcome) {
    // Cancel must stop the command before the scene is even written, hence the check for tavopv
    // besides the one for runs.
    answerOptions(nullptr, false, VkDialogManager::CANCEL);
    chooseCapturing("Set Options and Go");
    EXPECT_TRUE(standinRuns().empty());
    EXPECT_FALSE(fs::exists(prev / "tavopv"));

    // The statuses cover a plain failure, a death by signal and success. 137 is 128 + 9, the
    // shell's way to pass on signal 9, and must be reported as a signal rather than an exit
    // status. In the last case the converter writes a note but succeeds, so the note stays out of
    // the report.
    struct Case {
        const char *status;    // STANDIN_STATUS_tavobake
        const char *complaint; // STANDIN_STDERR_tavobake
        std::string kind, report;
    } cases[] = {
        {"3", "tavobake: line 1\ntavobake: no such object tree", "warning",
         "Can't convert the scene.\ntavobake: exited with status 3\ntavobake: line 1\ntavobake: no such "
         "object tree"},
        {"137", "", "warning", "Can't convert the scene.\ntavobake: was ended by signal 9 (Killed)"},
        {"0", "tavobake: a note", "information",
         "The scene was converted into " + out.string() + "/scene.c."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        clearStandinRuns();
        setenv("STANDIN_STATUS_tavobake", c.status, 1);
        setenv("STANDIN_STDERR_tavobake", c.complaint, 1);
        answerOptions(nullptr, false);
        script.add(VkDialogManager::OK);
        testing::internal::CaptureStderr();
        chooseCapturing("Set Options and Go");
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(standinNames(), Strings{"tavobake"});
        EXPECT_EQ(script.log().back().kind, c.kind);
        EXPECT_EQ(script.log().back().message, c.report);
        // Capturing the converter's complaint for the report must not swallow it on standard
        // error.
        EXPECT_NE(err.find(c.complaint), std::string::npos)
            << "the converter's own output still shows: " << err;
    }
    unsetenv("STANDIN_STATUS_tavobake");
    unsetenv("STANDIN_STDERR_tavobake");
    EXPECT_EQ(script.unexpected(), 0);
}

// Goes through the three kinds of choice: a file sets its folder as the directory, a folder sets
// itself, and a name too long for the field leaves the record alone behind a warning.
TEST_F(OviTool, SetOutputDirectoryTakesTheFolderAndRefusesOneTooLong) {
    script.addFile(out.string() + "/any.c");
    choose("Set Output Directory");
    // The chosen any.c does not exist; just the folder part of the path is used.
    EXPECT_STREQ(ngops.dirname, (out.string() + "/").c_str());

    // A folder picked is the output directory itself; the output file keeps its name.
    fs::create_directories(root / "picked");
    // With or without a trailing slash the stored directory must end in exactly one, since the
    // output name is appended to it directly.
    for (std::string picked : {(root / "picked").string(), (root / "picked").string() + "/"}) {
        script.addFile(picked);
        choose("Set Output Directory");
        EXPECT_STREQ(ngops.dirname, ((root / "picked").string() + "/").c_str()) << picked;
        EXPECT_STREQ(ngops.outputfile, "scene.c");
    }
    EXPECT_EQ(script.unexpected(), 0) << "the folder ends the choice";
    // Back to a known value, so that the refusal below can be seen to change nothing.
    set_opt_field(ngops.dirname, out.string() + "/");

    // One slash, 300 letters and another slash make 302 characters, well over the limit of 255.
    std::string longDir = "/" + std::string(300, 'd') + "/";
    script.addFile(longDir + "x.c");
    script.add(VkDialogManager::OK);
    choose("Set Output Directory");
    EXPECT_EQ(warnings(),
              (Strings{"The directory name is longer than 255 characters; the output directory is "
                       "not changed."}));
    EXPECT_STREQ(ngops.dirname, (out.string() + "/").c_str());
}

// The kill commands stop only the loaders this window started (none: nothing runs, on a preview
// or when the window goes); the menu item runs both. A loader missing on PATH is reported.
TEST_F(OviTool, KillCommandsStopTheLoadersStartedAndAMissingLoaderWarns) {
    // Deletes the window that SetUp made, before it has started a loader. The pointer is cleared
    // so that it does not dangle until the next makeWindow().
    delete window;
    window = nullptr;
    EXPECT_TRUE(standinRuns().empty()) << "no loader was started";
    makeWindow();

    choose("Ovicon preview(Emu-Board)");
    // The loader logs itself in the background. Clearing the log before its entry has arrived
    // would let zelk turn up among the runs checked below.
    ASSERT_TRUE(waitForStandin("zelk"));
    clearStandinRuns();
    delete window;
    window = nullptr;
    // The kill command runs as the window is destroyed, and only the one that belongs to the
    // loader started: killmurn is absent.
    EXPECT_EQ(standinNames(), Strings{"killzelk"});
    EXPECT_EQ(runOf("killzelk").args, Strings{});

    makeWindow();
    clearStandinRuns();
    // This new window has started no loader, yet the menu item runs both commands.
    choose("kill boardtools");
    EXPECT_EQ(standinNames(), (Strings{"killzelk", "killmurn"}));

    // murn missing on PATH: the stand-ins' folder comes first, and PATH holds no other murn.
    std::string log = std::getenv("OVI_STANDIN_LOG");
    fs::path murn = fs::path(log).parent_path() / "murn";
    fs::rename(murn, murn.string() + ".away");
    clearStandinRuns();
    script.add(VkDialogManager::OK);
    choose("Ovicon preview(IS)");
    fs::rename(murn.string() + ".away", murn);
    EXPECT_EQ(script.log().back().kind, "warning");
    EXPECT_EQ(script.log().back().message, "Can't start the board loader.\nmurn: No such file or directory");
    clearStandinRuns();
    // Destroying the window would run killmurn if the failed start had been counted as a running
    // loader.
    delete window;
    window = nullptr;
    EXPECT_TRUE(standinRuns().empty()) << "the loader that failed to start is not stopped";
    EXPECT_EQ(script.unexpected(), 0);
}

} // namespace
