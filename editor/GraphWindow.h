// The editor's main window: the menu bar, the scene graph view and the file operations.
#pragma once

#include "editor/link_list.h"
#include "platform/vk/VkGraph.h"
#include "platform/vk/VkPrefDialog.h"
#include "platform/vk/VkWindow.h"
#include "tavo/records.h"
#include "tavo/run_command.h"

#include <X11/Intrinsic.h>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace history {
struct Arc;
}

struct TavoError;

class TavoVkNode;
class VkComponent;
class VkPrefDialog;
class VkPrefItem;
class View3DWindow;

class GraphWindow : public VkWindow {
public:
    explicit GraphWindow(const char *name);
    ~GraphWindow() override;
    const char *className() const override { return "GraphWindow"; }

    VkGraph *graph() const { return _graph; }
    const char *fileName() const { return fname.empty() ? nullptr : fname.c_str(); }

    // Open without the file dialog: what Open does once a path is chosen (also `tavoeditor FILE`).
    void openFile(const char *path);
    void open(Widget w, XtPointer callData);
    void save(Widget w, XtPointer callData);
    void saveAs(Widget w, XtPointer callData);
    // File > Import... and Export... (GraphWindow_model.cpp): models through tools/model.
    void importModel(Widget w, XtPointer callData);
    void exportModel(Widget w, XtPointer callData);
    void newGraph();
    void edit(Widget w, XtPointer callData);
    void print(Widget w, XtPointer callData);
    void setDir(Widget w, XtPointer callData);
    // Stops the board loaders this window started; none started, nothing runs.
    void killBoardTools();
    // Stops the board loaders (killBoardTools) and saves the tables into the preview folder; false
    // (after a warning) when the scene could not be written there.
    bool ovipvpp();
    // Writes the tables to path; `error` receives the outcome with the system's reason.
    int tavosave(const char *path, TavoError *error = nullptr);
    void struct_graph(VkGraph *graph);

    // The graph widget's callbacks (link editing, GraphWindow_links.cpp; a node's dialog,
    // GraphWindow_dialogs.cpp) and the Ovi tool menu's operations (ovi_tool.cpp).
    void newNode(Widget w, XtPointer callData);
    void newArc(Widget w, XtPointer callData);
    void arcMoved(Widget w, XtPointer callData);
    void nodeAction(Widget w, XtPointer callData);
    void deleteLinkMenu(Widget w, XtPointer callData);
    void toDL(Widget w, XtPointer callData);
    void ovipv(Widget w, XtPointer callData);
    void ovipvi(Widget w, XtPointer callData);
    // Takes the converter options dialog's values into the options and writes the options file.
    void applyOptions(VkPrefDialog *pd);

    // Link editing (GraphWindow_links.cpp, with newNode, newArc, arcMoved and deleteLinkMenu): the
    // table operations on the nodes' records (1 done, 0 refused) and the graph changes that follow.
    int tavoAddLink(TavoVkNode *parent, TavoVkNode *child);
    int tavoModifyLink(TavoVkNode *oldParent, TavoVkNode *oldChild, TavoVkNode *newParent,
                       TavoVkNode *newChild);
    int tavoDeleteLink(TavoVkNode *parent, TavoVkNode *child);
    void deleteLink(TavoVkNode *parent, TavoVkNode *child);
    void deleteDupChild(TavoVkNode *parent, TavoVkNode *child);

    // The node dialogs (editor/dialogs/): a node's double click opens its dialog; OK, Apply and
    // Cancel come to handlePrefs; Apply stores through the dialog kind's handler. A handler
    // returns why it stored nothing ("" when it stored or found no change).
    void handlePrefs(VkComponent *comp, void *clientData, void *callData);
    void applyChanges(VkPrefDialog *pd, int, int);
    std::string sceneChanged(VkPrefItem *item);
    std::string objChanged(VkPrefItem *item, u32 index);
    std::string shapeChanged(VkPrefItem *item, u32 index);
    std::string texChanged(VkPrefItem *item, u32 index);
    std::string matChanged(VkPrefItem *item, u32 index);
    std::string camChanged(VkPrefItem *item, u32 index);
    std::string envChanged(VkPrefItem *item, u32 index);
    std::string lightChanged(VkPrefItem *item, u32 index);
    std::string partChanged(VkPrefItem *item, u32 index);
    std::string animChanged(VkPrefItem *item, u32 index);
    std::string lodChanged(VkPrefItem *item, u32 index);
    // Opens the dialog of the node named `name` (labelled `label`), as its double click does;
    // null when the node opens none.
    VkPrefDialog *openNodeDialog(const char *name, const char *label);
    // The dialog of kind `component` for record `index` still shown on the current scene; null
    // when there is none.
    VkPrefDialog *openDialogOf(const char *component, u32 index) const;

    // The node widgets of the last arc drawn by the user (newArcCallback's new_from, new_to).
    Widget lastNewArcFrom() const { return _lastNewArcFrom; }
    Widget lastNewArcTo() const { return _lastNewArcTo; }

    // Undo and Redo (GraphWindow_history.cpp). Every accepted change is one step; the title
    // carries a mark while the tables differ from what was last opened or saved.
    void undoMenu(Widget w, XtPointer callData);
    void redoMenu(Widget w, XtPointer callData);
    bool unsavedChanges() const;
    // Asks before unsaved changes are dropped; true when there are none or the user agreed.
    bool okToDiscard();
    void handleWmDeleteMessage() override;

    // The 3-D view (GraphWindow_view3d.cpp): opened by View > "3D View" or, at start, by the
    // show3DView resource; false (after a warning naming the reason) where the screen cannot
    // show it. It highlights the node selected in the graph and selects the node of an object
    // clicked in it; tell3DView passes on every change of the tables.
    bool open3DView();
    View3DWindow *view3D() const { return _view3d.get(); }
    void selectNode(const std::string &name);
    const std::string &selectedNode() const { return _selectedNode; }

    static Boolean qDisplayTexImg() { return _displayTexImg; }
    // Whether nodes show their record's name on a second line (View > "Show Record Names").
    static bool qShowRecordNames() { return _showRecordNames; }
    // The background of nodes of the node's kind on the screen of `w`: the X resource
    // "<kind word>Color" (class KindColor), with a default of its own for each kind.
    static Pixel kindColor(Widget w, const char *nodeName);
    // Shows the text of the node named `name` anew (after a rename of its record).
    void showNodeText(const char *name);
    static void notDisplayTexImg() { _displayTexImg = False; }
    static unsigned char getColor256(int i) { return c256[i & 0xff]; }

    // Texture pictures. The picture of texture `texIndex` as a pixmap on `screen` (0: none).
    static Pixmap texturePixmap(Display *dpy, Screen *screen, unsigned texIndex);
    // Shows or hides every texture node's picture as the display toggle says, at once.
    void showTexturePictures();
    // Remakes the picture of texture `texIndex` from the tables, for an edit of that texture
    // record; remakeTexturePictures() remakes all of them, for an edit of a texture image.
    void remakeTexturePicture(unsigned texIndex);
    void remakeTexturePictures();

    // The editor's command-line options, for the application object: -quiet sets the trace
    // resource False (no trace and no dump on standard output).
    static XrmOptionDescRec options[];
    static const int numOptions;

    static VkMenuDesc fileMenuPane[];
    static VkMenuDesc editMenuPane[];
    static VkMenuDesc viewMenuPane[];
    static VkMenuDesc convertMenuPane[];
    static VkMenuDesc DLmenu[];
    static VkMenuDesc selectMenu[];

    // The workspace (GraphWindow_view.cpp, GraphWindow_find.cpp): the selected node, finding
    // nodes, collapsing subtrees, zoom, and the side panel that shows the selected record.
    // The selected node (selectedNode()) as a node of the graph, or null.
    TavoVkNode *selectedTavoNode() const;
    // Selects `node` (null: none) as selectNode() does.
    void selectAndShow(VkNode *node);
    // The graph's side of a selection: expands what hides `node`, frames it, scrolls it into view
    // and shows its record in the side panel (null: none selected).
    void showSelection(VkNode *node);
    // Finds the next node after the selected one (or from the first) whose node name or record
    // name contains `text`, case-folded; selects it and returns it, or null (the find box then
    // says "no match").
    VkNode *findNode(const std::string &text);
    // Collapses the node's subtree, or expands it when it is collapsed.
    void toggleCollapsed(VkNode *node);
    double zoom() const;
    void setZoom(double zoom);
    Widget findText() const { return _findText; }
    Widget findMessage() const { return _findMessage; }
    Widget panelEditButton() const { return _panelEdit; }
    // The side panel's text for the selected node (its record field by field) as shown now.
    std::string panelText() const;
    // Shows the selected node's record in the side panel again (after any change of the tables).
    void updatePanel();

private:
    // Every Xt callback of the window (menu items, graph widget) is this one function: the client
    // data is the window, and the call goes to the member operation `Op` with the widget and the
    // call data. With `Trace`, the line is printed first.
    template <void (GraphWindow::*Op)(Widget, XtPointer), const char *Trace = nullptr>
    static void forward(Widget w, XtPointer self, XtPointer callData) {
        if constexpr (Trace != nullptr)
            std::printf("%s\n", Trace);
        (static_cast<GraphWindow *>(self)->*Op)(w, callData);
    }
    // Menu operations that take no arguments of their own.
    void newMenu(Widget, XtPointer) { newGraph(); }
    void quitMenu(Widget, XtPointer);
    void setDefaultMenu(Widget, XtPointer);
    void displayTexImgMenu(Widget, XtPointer);
    void killBoardToolsMenu(Widget, XtPointer);
    // Starts a board loader in the background; warns when it cannot be started.
    void startLoader(const CommandLine &loader);
    void showRecordNamesMenu(Widget, XtPointer);
    void layOutAgainMenu(Widget, XtPointer);
    void zoomInMenu(Widget, XtPointer);
    void zoomOutMenu(Widget, XtPointer);
    void fitMenu(Widget, XtPointer);
    void findMenu(Widget, XtPointer);
    void findNextMenu(Widget, XtPointer);
    void openSelectedMenu(Widget, XtPointer);
    void collapseMenu(Widget, XtPointer);
    void selectParentMenu(Widget, XtPointer);
    void selectChildMenu(Widget, XtPointer);
    void selectPreviousMenu(Widget, XtPointer);
    void selectNextMenu(Widget, XtPointer);
    // True when `callData` comes from the key `key` (an X key name, or " ") typed while the find
    // box has the keyboard; the key has then done in the box what it does in a text field.
    bool typedInFindBox(XtPointer callData, const char *key);
    // Builds the find box and the side panel around the graph view.
    void buildWorkspace();
    void setToggle(const char *item, bool on);
    // The showRecordNames resource (class ShowRecordNames), True unless set otherwise.
    bool showRecordNamesResource() const;
    void view3DMenu(Widget, XtPointer);
    void nodeSelected(Widget, XtPointer callData);
    void start3DView();
    void tell3DView(bool newScene);

    void setTextureToggle(bool on);
    // The displayTexImg resource (class DisplayTexImg): the toggle's state at start.
    Boolean displayTexImgResource() const;
    // Lays the graph out again when `changed`: node sizes change with pictures.
    void relayoutIf(bool changed);
    void addListedLinks(const char *listPath);
    // Collapses the subtrees below the objects of a scene too large to take in; true if it did.
    bool collapseIfLarge();
    static constexpr int collapseAbove = 20000; // nodes; larger scenes open collapsed
    // The trace resource (class Trace; -quiet sets it False): without it the window writes no
    // trace and no dump on standard output.
    bool traceResource() const;
    // Writes the tables to `path`; on failure warns the user. True when written. A copy that is
    // not the scene's own file (`isTheScenesFile` false) leaves the unsaved-changes mark as it is.
    bool saveTo(const char *path, bool isTheScenesFile = true);
    // Posts the warning of a refused link edit, with the tables' reason on a line of its own.
    void warnRefused(const char *warning);
    void refreshSubtree(VkNode *node);
    void setAccelerators();
    // A step around a table operation: begun with the parents whose arcs it may change, ended
    // with whether the tables accepted it (a refusal leaves no step).
    void beginStep(std::initializer_list<TavoVkNode *> parents);
    void endStep(bool done);
    // Shows each arc of an undone or redone step as the tables now hold it (and the texture
    // pictures after a step of a dialog).
    void syncArcs(const std::vector<history::Arc> &arcs);
    void markSaved();
    void forgetHistory();
    void updateTitle();
    void updateHistoryItems();

    VkGraph *_graph = nullptr;
    std::string fname; // empty until Open or Save As
    LinkListFile _links;
    Widget _lastNewArcFrom = nullptr;
    Widget _lastNewArcTo = nullptr;
    std::string _linkRefusal; // why the last table operation refused
    Widget _workArea = nullptr;   // form holding the find box, the graph view and the side panel
    Widget _findBox = nullptr;    // the find box's row: text field and its message
    Widget _findText = nullptr;
    Widget _findMessage = nullptr;
    Widget _panelText = nullptr;  // the side panel's read-only text
    Widget _panelEdit = nullptr;  // its "Edit..." button
    std::string _panelShown;      // what the side panel shows now
    // Which scene each node dialog was opened on: Open and New start a new scene, and a dialog of
    // an earlier one must not store into the tables of the current one.
    unsigned _scene = 0;
    unsigned long _savedState = 0; // the history's state when the tables were last opened or saved
    std::map<const VkPrefDialog *, unsigned> _dialogScene;
    std::map<const VkPrefDialog *, std::string> _dialogNode; // the node each dialog was opened on
    std::set<std::string> _loadersStarted; // board loaders started by this window, not yet stopped

    std::unique_ptr<View3DWindow> _view3d;
    std::string _selectedNode;

    static Boolean _displayTexImg;
    static bool _showRecordNames;
    bool _trace = true;
    static unsigned char c256[256];
};
