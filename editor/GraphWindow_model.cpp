// The window's model commands: Import (a model of any format the Open Asset Import Library reads
// becomes the open scene, not yet saved) and Export (the scene written as glTF or OBJ), through the
// same code as tavoimport and tavoexport.
#include "editor/GraphWindow.h"

#include "platform/vk/VkDialogs.h"
#include "tavo/writer.h"
#include "tools/model/model_export.h"
#include "tools/model/model_import.h"
#include "tools/model/tables_fill.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void warn(const char *what, const std::string &file, const std::string &reason) {
    std::string text = std::string(what) + "\n" + file + ": " + reason;
    theWarningDialog->postAndWait(text.c_str());
}

} // namespace

void GraphWindow::importModel(Widget, XtPointer) {
    if (!okToDiscard())
        return;
    if (theFileSelectionDialog->choose("Import") != VkDialogManager::OK ||
        !theFileSelectionDialog->fileName())
        return;
    std::string path = theFileSelectionDialog->fileName();
    TavoTables tables;
    model::ImportReport report;
    try {
        model::import_model(path, {}, tables, report);
    } catch (const std::exception &e) { // ImportError, TooLarge, an allocation that failed
        warn("Can't Import Model!", path, e.what());
        return;
    }
    // The graph comes from the link listing of a scene file: the imported scene is written to a
    // scratch file and opened from there, then loses that name, so that Save asks for one.
    char scratch[] = "/tmp/tavoimport_XXXXXX";
    int fd = mkstemp(scratch);
    if (fd < 0) {
        warn("Can't Import Model!", path, "no scratch file for the scene");
        return;
    }
    close(fd);
    TavoWriteOptions wopt;
    wopt.err = nullptr;
    bool written = tavowrite_tables(tables, scratch, wopt) == 0;
    if (written)
        openFile(scratch);
    std::remove(scratch);
    if (!written || fname != scratch) {
        warn("Can't Import Model!", path, "the scene could not be made");
        return;
    }
    fname.clear();
    _savedState = ~0ul; // a state the history never reaches: the scene is not saved anywhere
    updateTitle();
    if (!report.warnings.empty()) {
        std::string text = "Imported " + path + " with changes:";
        for (const std::string &w : report.warnings)
            text += "\n" + w;
        theWarningDialog->postAndWait(text.c_str());
    }
}

void GraphWindow::exportModel(Widget, XtPointer) {
    if (theFileSelectionDialog->choose("Export") != VkDialogManager::OK ||
        !theFileSelectionDialog->fileName())
        return;
    std::string path = theFileSelectionDialog->fileName();
    try {
        model::export_scene(tavo_tables, path);
    } catch (const std::exception &e) {
        warn("Can't Export Model!", path, e.what());
    }
}
