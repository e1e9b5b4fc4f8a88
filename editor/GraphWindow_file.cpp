// The window's file operations: New, Open, Save, Save As, and the graph built from a scene.
#include "editor/GraphWindow.h"

#include "editor/TavoVkNode.h"
#include "platform/vk/VkDialogs.h"
#include "tavo/tavo.h"

#include <Xm/ScrolledW.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A failure warning: its fixed first line, then the file and the reason, so that the user knows
// which file failed and what to do about it.
void warn(const char *what, const std::string &file, const std::string &reason) {
    std::string text = std::string(what) + "\n" + file + ": " + reason;
    theWarningDialog->postAndWait(text.c_str());
}

// The question before a file is written over: it names the file, so the user sees which one.
std::string overwriteQuestion(const std::string &path) {
    return "Overwrite OK?\n" + path;
}

// The reader's own report of a failed read in words, or the system's reason. The reader prints
// the values it found ("file size 120 240", a tag in hexadecimal) before its message, which is a
// sentence ("Data file size is incorrect - missing data."): the last such sentence is the reason;
// a report without one is given by its first line.
std::string readFailure(const TavoError &error) {
    if (error.kind == TavoErrorKind::open)
        return std::strerror(error.error);
    std::string first, sentence;
    std::size_t start = 0;
    while (start < error.message.size()) {
        std::size_t end = error.message.find('\n', start);
        if (end == std::string::npos)
            end = error.message.size();
        std::string line = error.message.substr(start, end - start);
        if (first.empty())
            first = line;
        if (!line.empty() && line.back() == '.')
            sentence = line;
        start = end + 1;
    }
    if (!sentence.empty())
        return sentence;
    return first.empty() ? "not a scene file this editor can read" : first;
}

} // namespace

void GraphWindow::newGraph() {
    if (!okToDiscard())
        return;
    if (theQuestionDialog->postAndWait("All data is deleted. OK?") != VkDialogManager::OK)
        return;
    ++_scene;
    _graph->tearDownGraph();
    forgetHistory();
}

void GraphWindow::open(Widget, XtPointer) {
    if (!okToDiscard())
        return;
    if (theFileSelectionDialog->choose("Open") != VkDialogManager::OK || !theFileSelectionDialog->fileName()) {
        std::printf("User canceled.\n");
        return;
    }
    openFile(theFileSelectionDialog->fileName());
}

void GraphWindow::openFile(const char *path) {
    // A damaged file must not end the editor: the read reports the error and leaves the tables
    // as they were. The file name and graph stay those of the scene still in the tables, so a
    // Save cannot write that scene over the file that failed to read.
    TavoReadOptions opt;
    opt.exit_on_fatal = false;
    TavoError error;
    opt.error = &error;
    if (!_trace)
        opt.out = nullptr;
    if (tavoread(path, opt) == -1) {
        warn("Can't Read TAVO File!", path, readFailure(error));
        return;
    }
    fname = path;
    ++_scene;
    forgetHistory();
    std::printf("File name: %s\n", path);

    // Without the listing the graph would stay empty with no word why.
    if (!_links.run(links_program(), path)) {
        warn("Can't list the links of the scene!", links_program(), _links.reason());
        return;
    }
    // The graph shows this file alone: nodes left from the last one would stand for records this
    // file may not hold, and its objects would get a second LOD node.
    _graph->tearDownGraph();
    _lastNewArcFrom = _lastNewArcTo = nullptr;
    addListedLinks(_links.path().c_str());
    struct_graph(_graph);
    bool large = collapseIfLarge();
    _graph->displayAll();
    _graph->buildLaidOut();
    // A large drawing opens on its scene node rather than on its far left corner.
    VkNode *scene = large ? _graph->find("scene_0") : nullptr;
    if (scene && scene->baseWidget())
        XmScrollVisible(_graph->baseWidget(), scene->baseWidget(), 40, 40);
}

void GraphWindow::addListedLinks(const char *listPath) {
    std::FILE *fp = std::fopen(listPath, "r");
    if (!fp)
        return;
    std::string echo;
    for_each_link_line(fp, [&](const LinkLine &l) {
        if (_trace) {
            echo.assign(l.parent).append(l.child).append(l.parentLabel).append(l.childLabel) += '\n';
            std::fwrite(echo.data(), 1, echo.size(), stdout);
        }
        VkNode *parent = _graph->find(l.parent.c_str());
        if (!parent)
            parent = new TavoVkNode(l.parent.c_str(), l.parentLabel.c_str());
        VkNode *child = l.child == l.parent ? parent : _graph->find(l.child.c_str());
        if (!child)
            child = new TavoVkNode(l.child.c_str(), l.childLabel.c_str());
        _graph->add(parent, child, nullptr);
    });
    std::fclose(fp);
}

// A scene too large to take in at a glance opens with the subtrees below its objects collapsed.
bool GraphWindow::collapseIfLarge() {
    if (_graph->numNodes() <= collapseAbove)
        return false;
    for (VkNode *node : _graph->nodes())
        if (node->nChildren() > 0 && std::strncmp(node->name(), "obj_", 4) == 0)
            _graph->setCollapsed(node, true);
    return true;
}

void GraphWindow::struct_graph(VkGraph *graph) {
    const u32 count = static_cast<u32>(tavo_tables.obj.size());
    if (tavo_tables.objlh.h0.obj_num == 0)
        return;
    for (u32 i = 0; i < tavo_tables.objlh.h0.obj_num && i < count; ++i) {
        if (tavo_tables.obj[i].h.obj_lod_num == 0)
            continue;
        std::string index = std::to_string(i);
        VkNode *object = graph->find(("obj_" + index).c_str());
        if (!object)
            continue;
        graph->add(object, new TavoVkNode(("lod_" + index).c_str(), "LOD"), nullptr);
    }
}

int GraphWindow::tavosave(const char *path, TavoError *error) {
    return tavowrite(path, TAVO_OWN_RULES, error);
}

bool GraphWindow::saveTo(const char *path, bool isTheScenesFile) {
    TavoError error;
    if (tavosave(path, &error) == 0) {
        // A copy written elsewhere (the preview folder) leaves the scene's own file as it was.
        if (isTheScenesFile)
            markSaved();
        return true;
    }
    warn("Can't write TAVO File!", path, error.error ? std::strerror(error.error) : "the file could not be written");
    return false;
}

void GraphWindow::save(Widget w, XtPointer callData) {
    for (VkNode *node : _graph->nodes())
        for (VkNode *child : node->children())
            std::printf("%s\t%s\n", node->name(), child->name());
    // Without a file name there is nowhere to write: ask for one as Save As does.
    if (fname.empty()) {
        saveAs(w, callData);
        return;
    }
    if (theQuestionDialog->postAndWait(overwriteQuestion(fname).c_str()) != VkDialogManager::OK)
        return;
    saveTo(fname.c_str());
}

void GraphWindow::saveAs(Widget, XtPointer) {
    if (theFileSelectionDialog->choose("Save As") != VkDialogManager::OK || !theFileSelectionDialog->fileName())
        return;
    std::string path = theFileSelectionDialog->fileName();
    if (std::FILE *existing = std::fopen(path.c_str(), "r")) {
        std::fclose(existing);
        if (theQuestionDialog->postAndWait(overwriteQuestion(path).c_str()) != VkDialogManager::OK)
            return;
    }
    // The window's file becomes the new one only once it holds the scene; the title (set when
    // the save is marked) then names the file just written.
    std::string previous = fname;
    fname = path;
    if (!saveTo(path.c_str()))
        fname = previous;
}
