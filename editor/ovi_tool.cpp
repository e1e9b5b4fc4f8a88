// The "Ovi tool" menu: the converter options dialog and conversion, the two previews on the
// development board, the output directory, and stopping the board tools. Every outside program
// runs from an argument list in the preview folder; none goes through a shell.
#include "editor/GraphWindow.h"

#include "editor/TavobakeDialog.h"
#include "platform/vk/VkApp.h"
#include "platform/vk/VkDialogs.h"
#include "tavo/options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// Relative to the editor's working folder, as users of the kit lay out their projects.
const char previewDir[] = "../oviprev";
const char previewScene[] = "../oviprev/tavopv";
const char converterPath[] = "../oviprev/tavobake";

std::string absolutePreviewPath(const char *name) {
    char parent[PATH_MAX];
    if (realpath("..", parent) != nullptr)
        return std::string(parent) + "/oviprev/" + name;
    char cwd[PATH_MAX];
    std::string here = getcwd(cwd, sizeof cwd) ? cwd : ".";
    return here + "/../oviprev/" + name;
}

bool isDirectory(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Without the converter nothing of a conversion or preview can work, so nothing is started (not
// even the save into the preview folder) and the user learns where it was looked for.
bool converterReady() {
    struct stat st;
    if (stat(converterPath, &st) == 0 && S_ISREG(st.st_mode) && access(converterPath, X_OK) == 0)
        return true;
    std::string message = "Can't find the converter " + absolutePreviewPath("tavobake") + ".";
    theWarningDialog->postAndWait(message.c_str());
    return false;
}

// The converter runs in the preview folder, so a relative output directory is taken from there.
bool outputReady() {
    if (ngops.outputfile[0] == '\0') {
        theWarningDialog->postAndWait("No output file name is set.");
        return false;
    }
    std::string dir = ngops.dirname;
    std::string seen = dir.empty() ? previewDir : dir[0] == '/' ? dir : std::string(previewDir) + "/" + dir;
    if (!isDirectory(seen)) {
        std::string message = "The output directory " + dir + " does not exist.";
        theWarningDialog->postAndWait(message.c_str());
        return false;
    }
    return true;
}

// How a program the user asked for ended, with the last lines it wrote on standard error: what
// the user needs to mend it ("make: exited with status 2", then make's own complaint).
struct Outcome {
    std::string program;
    int status = 0;   // as run_command returns it
    int signal = 0;   // the signal that ended it, if one did
    std::string tail; // its last lines on standard error (the runner's own report among them)

    bool failed() const { return status != 0; }
    std::string reason() const {
        std::string why;
        if (status < 0)
            why = "could not be started";
        else if (signal != 0)
            why = "was ended by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
        else
            why = "exited with status " + std::to_string(status);
        return program + ": " + why + (tail.empty() ? "" : "\n" + tail);
    }
};

// The last `count` lines of `text`, without its final newline.
std::string lastLines(std::string text, int count) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::size_t start = text.size();
    for (int i = 0; i < count && start > 0; ++i) {
        std::size_t newline = text.rfind('\n', start - 1);
        start = newline == std::string::npos ? 0 : newline;
        if (newline == std::string::npos)
            break;
    }
    return start == 0 ? text : text.substr(start + 1);
}

// Runs `cmd` and waits, keeping what it writes on standard error: the program's standard error
// is a temporary file while it runs, and what it holds is passed on to ours afterwards.
Outcome runForUser(const CommandLine &cmd) {
    Outcome o;
    // Named as the user knows it: "tavobake", not the path it is run by.
    o.program = cmd.args.empty() ? "" : cmd.args[0].substr(cmd.args[0].rfind('/') + 1);
    std::FILE *caught = std::tmpfile();
    int ours = caught ? dup(STDERR_FILENO) : -1;
    if (ours < 0) {
        const CommandResult r = run_command(cmd);
        o.status = r.status;
        o.signal = r.signal;
        if (caught)
            std::fclose(caught);
        return o;
    }
    std::fflush(stderr);
    dup2(fileno(caught), STDERR_FILENO);
    const CommandResult r = run_command(cmd);
    o.status = r.status;
    o.signal = r.signal;
    std::fflush(stderr);
    dup2(ours, STDERR_FILENO);
    close(ours);
    std::string text;
    std::rewind(caught);
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, caught)) > 0;)
        text.append(buf, n);
    std::fclose(caught);
    std::fwrite(text.data(), 1, text.size(), stderr);
    o.tail = lastLines(text, 4);
    return o;
}

// A failure warning: the fixed first line, then each failed program's reason.
void warnFailed(const char *what, std::initializer_list<const Outcome *> outcomes) {
    std::string text = what;
    for (const Outcome *o : outcomes)
        if (o->failed())
            text += "\n" + o->reason();
    theWarningDialog->postAndWait(text.c_str());
}

// Converter, then make, both in the preview folder; the result is make's, so a converter that
// fails but leaves usable files behind still gives a preview. Leaves the application busy when
// it succeeds; warns (no longer busy) when it fails, with the converter's reason too when it
// failed, since its missing output is the likely cause.
bool makePreviewData(GraphWindow &window) {
    if (!converterReady() || !window.ovipvpp())
        return false;
    CommandLine convert = cmd_tavobake();
    convert.add("-label", "prev").add("-header", "model.h").add("tavopv").add("model.c");
    CommandLine make{previewDir, {"make"}};
    std::printf("%s ; %s\n", convert.text().c_str(), make.text().c_str());
    theApplication->busy("making Ovi data...", nullptr);
    Outcome converted = runForUser(convert);
    Outcome made = runForUser(make);
    if (made.failed()) {
        theApplication->notBusy();
        warnFailed("Can't make Ovi data.", {&converted, &made});
        return false;
    }
    return true;
}

} // namespace

// A board loader keeps running after the preview; the kill commands stop it. One that cannot be
// started (not on PATH) is reported, or the user would wait for a board that never starts.
void GraphWindow::startLoader(const CommandLine &loader) {
    std::printf("%s &\n", loader.text().c_str());
    const CommandResult started = start_command(loader);
    if (started.started()) {
        _loadersStarted.insert(loader.args[0]);
        return;
    }
    std::string text = "Can't start the board loader.\n" + loader.args[0] + ": " +
                       (started.error ? std::strerror(started.error) : "could not be started");
    theWarningDialog->postAndWait(text.c_str());
}

void GraphWindow::toDL(Widget, XtPointer) {
    auto *dialog = new TavobakeDialog(TavobakeDialog::componentName);
    // Apply takes the options over (handlePrefs); OK and Cancel only close the dialog.
    dialog->addCallback(VkPrefDialog::prefCallback, this, &GraphWindow::handlePrefs);
    if (dialog->postAndWait() != VkDialogManager::OK)
        return;
    if (!converterReady() || !outputReady() || !ovipvpp())
        return;
    CommandLine cmd = cmd_tavobake();
    if (ngops.headerfile[0] != '\0')
        cmd.add("-header", set_abs_path(ngops.dirname, ngops.headerfile));
    if (ngops.label[0] != '\0')
        cmd.add("-label", ngops.label);
    std::string output = set_abs_path(ngops.dirname, ngops.outputfile);
    cmd.add("tavopv").add(output);
    std::printf("%s\n", cmd.text().c_str());
    Outcome converted = runForUser(cmd);
    if (converted.failed()) {
        warnFailed("Can't convert the scene.", {&converted});
        return;
    }
    theInfoDialog->postAndWait(("The scene was converted into " + output + ".").c_str());
}

void GraphWindow::ovipv(Widget, XtPointer) {
    if (!makePreviewData(*this))
        return;
    theApplication->notBusy();
    startLoader({previewDir, {"zelk"}});
}

void GraphWindow::ovipvi(Widget, XtPointer) {
    if (!makePreviewData(*this))
        return;
    CommandLine rom{previewDir, {"trevask", "rom"}};
    std::printf("%s\n", rom.text().c_str());
    if (Outcome made = runForUser(rom); made.failed()) {
        theApplication->notBusy();
        warnFailed("Can't make rom.", {&made});
        return;
    }
    theApplication->notBusy();
    startLoader({previewDir, {"murn", "rom"}});
}

void GraphWindow::applyOptions(VkPrefDialog *pd) {
    applyTavobakeOptions(pd);
}

void GraphWindow::setDir(Widget, XtPointer) {
    if (theFileSelectionDialog->choose("Set Output Directory", true) != VkDialogManager::OK ||
        !theFileSelectionDialog->fileName())
        return;
    std::string path = theFileSelectionDialog->fileName();
    // A folder picked is the directory itself; a file picked gives its folder. The output file
    // keeps its name either way.
    if (isDirectory(path) && !path.ends_with('/'))
        path += '/';
    // A cut directory name would send the converter's output into some other folder.
    std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash + 1 > cnvopt_dir_max) {
        std::string message = "The directory name is longer than " + std::to_string(cnvopt_dir_max) +
                              " characters; the output directory is not changed.";
        theWarningDialog->postAndWait(message.c_str());
        return;
    }
    set_opt_field(ngops.dirname, getdir(path));
}

void GraphWindow::killBoardTools() {
    // Only loaders this editor started are stopped: without one, the stop commands have nothing
    // to do, and on a machine without them each Quit would complain that they are missing.
    for (const char *loader : {"zelk", "murn"})
        if (_loadersStarted.erase(loader))
            run_command({"", {std::string("kill") + loader}});
}

void GraphWindow::killBoardToolsMenu(Widget, XtPointer) {
    // Asked for by name: both stop commands run, for loaders of an earlier session too.
    _loadersStarted.clear();
    run_command({"", {"killzelk"}});
    run_command({"", {"killmurn"}});
}

// The converter reads the scene from the preview folder; when it cannot be written there the
// converter would read an old or missing scene, so the caller stops.
bool GraphWindow::ovipvpp() {
    killBoardTools();
    unlink(previewScene);
    return saveTo(previewScene, false);
}
