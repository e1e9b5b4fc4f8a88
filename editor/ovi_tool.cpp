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

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

void reportConverterStatus(int status) {
    // -1: the runner has said why it could not start the converter.
    if (status > 0)
        std::fprintf(stderr, "The converter ended with exit status %d.\n", status);
}

// Converter, then make, both in the preview folder; the result is make's, so a converter that
// fails but leaves usable files behind still gives a preview. Leaves the application busy when
// it succeeds; warns (no longer busy) when it fails.
bool makePreviewData(GraphWindow &window) {
    if (!converterReady() || !window.ovipvpp())
        return false;
    CommandLine convert = cmd_tavobake();
    convert.add("-label", "prev").add("-header", "model.h").add("tavopv").add("model.c");
    CommandLine make{previewDir, {"make"}};
    std::printf("%s ; %s\n", convert.text().c_str(), make.text().c_str());
    theApplication->busy("making Ovi data...", nullptr);
    run_command(convert);
    if (run_command(make).status != 0) {
        theApplication->notBusy();
        theWarningDialog->postAndWait("Can't make Ovi data.");
        return false;
    }
    return true;
}

// A board loader keeps running after the preview; the kill commands stop it.
void startLoader(const CommandLine &loader) {
    std::printf("%s &\n", loader.text().c_str());
    start_command(loader);
}

} // namespace

void GraphWindow::toDL(Widget, XtPointer) {
    auto *dialog = new TavobakeDialog("tavobakeDialog");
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
    cmd.add("tavopv").add(set_abs_path(ngops.dirname, ngops.outputfile));
    std::printf("%s\n", cmd.text().c_str());
    reportConverterStatus(run_command(cmd).status);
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
    if (run_command(rom).status != 0) {
        theApplication->notBusy();
        theWarningDialog->postAndWait("Can't make rom.");
        return;
    }
    theApplication->notBusy();
    startLoader({previewDir, {"murn", "rom"}});
}

void GraphWindow::applyOptions(VkPrefDialog *pd) {
    applyTavobakeOptions(pd);
}

void GraphWindow::setDir(Widget, XtPointer) {
    if (theFileSelectionDialog->choose("Set Output Directory") != VkDialogManager::OK || !theFileSelectionDialog->fileName())
        return;
    std::string path = theFileSelectionDialog->fileName();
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
    run_command({"", {"killzelk"}});
    run_command({"", {"killmurn"}});
}

// The converter reads the scene from the preview folder; when it cannot be written there the
// converter would read an old or missing scene, so the caller stops.
bool GraphWindow::ovipvpp() {
    killBoardTools();
    unlink(previewScene);
    return saveTo(previewScene);
}
