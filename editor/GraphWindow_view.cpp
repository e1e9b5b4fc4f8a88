// The workspace around the graph: the selected node and the keys that move it, collapsing
// subtrees, record names and kind colours on the nodes, zoom and fit, laying out again, and the
// side panel that shows the selected node's record.
#include "editor/GraphWindow.h"

#include "editor/TavoVkNode.h"
#include "platform/vk/SgGraph.h"
#include "platform/vk/VkApp.h"
#include "platform/vk/VkMenu.h"
#include "platform/vk/VkText.h"
#include "tavo/edit/kinds.h"
#include "tavo/edit/names.h"
#include "tavo/edit/value_text.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/ScrolledW.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <utility>

// Menu commands here look up the selected node by name, work out a target from its visible parents
// or children, and pass it to selectAndShow; showSelection brings a node into view and refreshes
// the panel. Commands bound to a plain key first ask typedInFindBox whether the key was meant for
// the find box, and stop if so. buildWorkspace creates the widgets and the graph that the rest
// relies on, so it has to run first. The panel is rebuilt as text from the selected node's record,
// and the text widget is touched only when that text differs.
bool GraphWindow::_showRecordNames = true;

namespace {

// Kind colours: light enough for black text, apart enough to tell kinds at a glance, and few (one
// per kind, with its shadows), so that an 8-bit screen's colour map keeps room for texture pictures.
struct KindColour {
    const char *word;
    const char *colour;
};
constexpr KindColour kindColours[] = {
    {"scene", "LightPink"},        {"obj", "LightSkyBlue"}, {"shape", "PaleGreen"},   {"part", "Aquamarine"},
    {"mat", "Khaki"},         {"tex", "Plum"},         {"anim", "LightSalmon"},  {"cam", "PaleTurquoise"},
    {"light", "LemonChiffon"}, {"env", "Thistle"},     {"lod", "Gray75"},
};

// "obj_12" gives "obj"; a name without an underscore is returned whole, since find gives npos. The
// view points into nodeName and must not outlive it, which is why kindColor copies it into a
// string.
std::string_view kindWord(const char *nodeName) {
    std::string_view name(nodeName);
    return name.substr(0, name.find('_'));
}

} // namespace

Pixel GraphWindow::kindColor(Widget w, const char *nodeName) {
    static std::map<std::pair<Screen *, std::string>, Pixel> cache;
    std::string word(kindWord(nodeName));
    // The screen is part of the key because a Pixel is an index or value in one screen's colour
    // map and means nothing on another.
    auto key = std::make_pair(XtScreen(w), word);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    // A word missing from the table keeps this background, and so does the cache entry made for
    // it.
    Pixel pixel = 0;
    XtVaGetValues(w, XmNbackground, &pixel, nullptr);
    for (const KindColour &k : kindColours) {
        if (word != k.word)
            continue;
        // For "obj" the resource is "objColor" of class "KindColor", so a resource file can set
        // one kind by name or all by class. The table's colour is the default, converted from a
        // string to a Pixel by Xt.
        std::string name = word + "Color";
        XtResource resource = {name.data(), const_cast<char *>("KindColor"), const_cast<char *>(XtRPixel),
                               sizeof(Pixel), 0, const_cast<char *>(XtRString), const_cast<char *>(k.colour)};
        XtGetApplicationResources(theApplication->baseWidget(), &pixel, &resource, 1, nullptr, 0);
    }
    cache[key] = pixel;
    return pixel;
}

bool GraphWindow::showRecordNamesResource() const {
    return vkBooleanResource("showRecordNames", "ShowRecordNames", true);
}

bool GraphWindow::traceResource() const {
    return vkBooleanResource("trace", "Trace", true);
}

void GraphWindow::setToggle(const char *item, bool on) {
    // An item that is missing or is not a toggle gives null from the cast, and nothing happens.
    if (auto *toggle = dynamic_cast<VkMenuToggle *>(menu()->findNamedItem(item)))
        toggle->setVisualState(on);
}

void GraphWindow::showNodeText(const char *name) {
    if (VkNode *node = _graph->find(name))
        node->showText();
}

void GraphWindow::showRecordNamesMenu(Widget, XtPointer) {
    _showRecordNames = !_showRecordNames;
    for (VkNode *node : _graph->nodes())
        node->showText();
}

void GraphWindow::layOutAgainMenu(Widget, XtPointer) {
    _graph->doLayout();
}

// ---- the selected node and the keys that move it

TavoVkNode *GraphWindow::selectedTavoNode() const {
    // Null when the name finds no node, or finds one that is not an editor node; callers have to
    // test for it.
    return dynamic_cast<TavoVkNode *>(_graph->find(selectedNode().c_str()));
}

void GraphWindow::selectAndShow(VkNode *node) {
    // A null node selects the empty name.
    selectNode(node ? std::string(node->name()) : std::string());
}

void GraphWindow::showSelection(VkNode *node) {
    if (node && !node->visible()) {
        // Expand every collapsed node above it, nearest first, until it shows.
        std::vector<VkNode *> path{node};
        // A breadth-first walk upwards: path grows while it is read, so it is indexed rather than
        // iterated, as push_back may move its storage. Visibility is tested between entries, so
        // the collapsed parents of one entry are all expanded before the walk can stop.
        for (size_t i = 0; i < path.size() && !node->visible(); ++i)
            for (VkNode *parent : path[i]->parents()) {
                // A node can be reached through several parents; queuing it once avoids repeated
                // work and keeps the walk finite.
                if (std::find(path.begin(), path.end(), parent) != path.end())
                    continue;
                path.push_back(parent);
                if (parent->collapsed())
                    _graph->expand(parent);
            }
    }
    Widget w = node ? node->baseWidget() : nullptr;
    SgGraphSelectNode(_graph->graphWidget(), w);
    // Scrolling needs a widget that is managed, so a node without one, or one still hidden, is
    // selected without scrolling. The 40s are the margins in pixels kept around it.
    if (w && XtIsManaged(w))
        XmScrollVisible(_graph->baseWidget(), w, 40, 40);
    updatePanel();
}

namespace {

// The node `step` places from `node` among `list`, or null.
VkNode *neighbour(const std::vector<VkNode *> &list, VkNode *node, int step) {
    auto it = std::find(list.begin(), list.end(), node);
    if (it == list.end())
        return nullptr;
    // Signed, so that stepping back from index 0 gives -1 and fails the range test instead of
    // wrapping to a huge size. The ends do not join: in a list of three, step 1 from index 2 gives
    // 3 and so null.
    long at = (it - list.begin()) + step;
    return at >= 0 && at < static_cast<long>(list.size()) ? list[static_cast<size_t>(at)] : nullptr;
}

std::vector<VkNode *> shownOnly(const std::vector<VkNode *> &nodes) {
    std::vector<VkNode *> shown;
    for (VkNode *n : nodes)
        if (n->visible())
            shown.push_back(n);
    return shown;
}

} // namespace

// The menus' single keys (Space, Delete, the arrows, Return) reach the window through its menu
// accelerators, wherever the keyboard is; pressed while the find box has the keyboard they are
// typing in it, and do there what a text field does with them.
bool GraphWindow::typedInFindBox(XtPointer callData, const char *key) {
    // True means the key has been dealt with and the caller must do nothing more. The KeyPress
    // test lets a menu item chosen with the mouse run its command even while the find box has the
    // keyboard.
    auto *cb = static_cast<XmAnyCallbackStruct *>(callData);
    if (!cb || !cb->event || cb->event->type != KeyPress || !_findText || XmGetFocusWidget(_findText) != _findText)
        return false;
    XmTextPosition at = XmTextFieldGetInsertionPosition(_findText);
    std::string_view k(key);
    if (k == " ")
        XmTextFieldReplace(_findText, at, at, const_cast<char *>(" "));
    if (k == "Delete")
        XmTextFieldReplace(_findText, at, at + 1, const_cast<char *>(""));
    // At position 0 the cursor stays put, but the key still counts as typed. "Up", "Down" and
    // "Return" match none of these cases and only give the true result.
    if (k == "Left" && at > 0)
        XmTextFieldSetInsertionPosition(_findText, at - 1);
    if (k == "Right")
        XmTextFieldSetInsertionPosition(_findText, std::min(at + 1, XmTextFieldGetLastPosition(_findText)));
    // Uses the position read before the insertion, so the cursor ends up just after the new space.
    if (k == " ")
        XmTextFieldSetInsertionPosition(_findText, at + 1);
    return true;
}

void GraphWindow::selectParentMenu(Widget, XtPointer callData) {
    if (typedInFindBox(callData, "Up"))
        return;
    TavoVkNode *node = selectedTavoNode();
    // Hidden parents are left out, so a node with several goes to the first one that is visible.
    std::vector<VkNode *> parents = node ? shownOnly(node->parents()) : std::vector<VkNode *>{};
    if (!parents.empty())
        selectAndShow(parents.front());
}

void GraphWindow::selectChildMenu(Widget, XtPointer callData) {
    if (typedInFindBox(callData, "Down"))
        return;
    TavoVkNode *node = selectedTavoNode();
    if (!node) {
        // The keyboard starts at the first node without parents.
        for (VkNode *n : _graph->nodes())
            if (n->nParents() == 0 && n->baseWidget()) {
                // Only a root that has a widget qualifies.
                selectAndShow(n);
                return;
            }
        return;
    }
    std::vector<VkNode *> children = shownOnly(node->children());
    if (!children.empty())
        selectAndShow(children.front());
}

void GraphWindow::selectPreviousMenu(Widget, XtPointer callData) {
    if (typedInFindBox(callData, "Left"))
        return;
    TavoVkNode *node = selectedTavoNode();
    // Siblings are the visible children of the first visible parent, the same parent that
    // selectParentMenu goes to. Left and Right therefore step along one list, and a node without a
    // visible parent stays selected.
    std::vector<VkNode *> parents = node ? shownOnly(node->parents()) : std::vector<VkNode *>{};
    if (!parents.empty())
        if (VkNode *n = neighbour(shownOnly(parents.front()->children()), node, -1))
            selectAndShow(n);
}

void GraphWindow::selectNextMenu(Widget, XtPointer callData) {
    if (typedInFindBox(callData, "Right"))
        return;
    TavoVkNode *node = selectedTavoNode();
    std::vector<VkNode *> parents = node ? shownOnly(node->parents()) : std::vector<VkNode *>{};
    if (!parents.empty())
        if (VkNode *n = neighbour(shownOnly(parents.front()->children()), node, 1))
            selectAndShow(n);
}

void GraphWindow::openSelectedMenu(Widget w, XtPointer callData) {
    // Return in the find box goes to the next match.
    if (typedInFindBox(callData, "Return")) {
        findNextMenu(w, callData);
        return;
    }
    // Also the callback of the panel's "Edit..." button, so the button and the Return key open the
    // same dialog.
    if (TavoVkNode *node = selectedTavoNode())
        openNodeDialog(node->name(), node->label());
}

// ---- collapsing

void GraphWindow::toggleCollapsed(VkNode *node) {
    if (!node)
        return;
    if (node->collapsed())
        _graph->expand(node);
    else
        _graph->collapse(node);
}

void GraphWindow::collapseMenu(Widget, XtPointer callData) {
    // The key is passed as the character itself, which typedInFindBox inserts into the text.
    if (typedInFindBox(callData, " "))
        return;
    toggleCollapsed(selectedTavoNode());
}

// ---- zoom

double GraphWindow::zoom() const {
    return SgGraphGetZoom(_graph->graphWidget());
}

void GraphWindow::setZoom(double zoom) {
    SgGraphSetZoom(_graph->graphWidget(), zoom);
}

void GraphWindow::zoomInMenu(Widget, XtPointer) {
    // zoomOutMenu divides by the same factor, so one step each way asks for the starting zoom
    // again: 1.0, 1.25, 1.0.
    setZoom(zoom() * 1.25);
}

void GraphWindow::zoomOutMenu(Widget, XtPointer) {
    setZoom(zoom() / 1.25);
}

void GraphWindow::fitMenu(Widget, XtPointer) {
    SgGraphFit(_graph->graphWidget());
}

// ---- the side panel

void GraphWindow::buildWorkspace() {
    _workArea = XmCreateForm(mainWindowWidget(), const_cast<char *>("workArea"), nullptr, 0);

    // The find box: a row above the graph, shown by Find.
    _findBox = XmCreateForm(_workArea, const_cast<char *>("findBox"), nullptr, 0);
    XtVaSetValues(_findBox, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, nullptr);
    Widget findLabel = XmCreateLabel(_findBox, const_cast<char *>("Find:"), nullptr, 0);
    XtVaSetValues(findLabel, XmNleftAttachment, XmATTACH_FORM, XmNtopAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
    _findText = XmCreateTextField(_findBox, const_cast<char *>("findText"), nullptr, 0);
    XtVaSetValues(_findText, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, findLabel, XmNcolumns, 30,
                  XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    // Return in the field searches; `this` is the client data through which forward reaches the
    // window.
    XtAddCallback(_findText, XmNactivateCallback, &forward<&GraphWindow::findNextMenu>, this);
    _findMessage = XmCreateLabel(_findBox, const_cast<char *>("findMessage"), nullptr, 0);
    XtVaSetValues(_findMessage, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, _findText, XmNleftOffset, 8,
                  XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    vkSetLabelText(_findMessage, "");
    // Only the children are managed; _findBox itself stays unmanaged, which is how findMenu knows
    // it still has to show it.
    XtManageChild(findLabel);
    XtManageChild(_findText);
    XtManageChild(_findMessage);

    // The side panel: the selected record, read-only, and the button that opens its dialog.
    Widget panel = XmCreateForm(_workArea, const_cast<char *>("sidePanel"), nullptr, 0);
    XtVaSetValues(panel, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, XmNwidth, 260, nullptr);
    // Created before the text because the text's bottom edge attaches to it.
    _panelEdit = XmCreatePushButton(panel, const_cast<char *>("Edit..."), nullptr, 0);
    XtVaSetValues(_panelEdit, XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, nullptr);
    XtAddCallback(_panelEdit, XmNactivateCallback, &forward<&GraphWindow::openSelectedMenu>, this);
    Arg args[12];
    Cardinal n = 0;
    // The increment stands outside XtSetArg because the macro evaluates its first argument twice;
    // args[n++] would advance n by two. The array has room for 12 entries.
    XtSetArg(args[n], XmNrows, 24), ++n;
    XtSetArg(args[n], XmNresizeHeight, False), ++n;
    XtSetArg(args[n], XmNresizeWidth, False), ++n;
    XtSetArg(args[n], XmNscrollHorizontal, False), ++n;
    XtSetArg(args[n], XmNwordWrap, True), ++n;
    XtSetArg(args[n], XmNeditable, False), ++n;
    XtSetArg(args[n], XmNeditMode, XmMULTI_LINE_EDIT), ++n;
    XtSetArg(args[n], XmNcursorPositionVisible, False), ++n;
    XtSetArg(args[n], XmNcolumns, 34), ++n;
    XtSetArg(args[n], XmNtraversalOn, False), ++n;
    _panelText = XmCreateScrolledText(panel, const_cast<char *>("panelText"), args, n);
    // XmCreateScrolledText returns the text widget, but the form's child is the scrolled window
    // around it, so the attachments go on the parent.
    XtVaSetValues(XtParent(_panelText), XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
                  _panelEdit, nullptr);
    XtManageChild(_panelText);
    XtManageChild(_panelEdit);
    XtManageChild(panel);
    // The find box spans the graph view, not the panel beside it.
    XtVaSetValues(_findBox, XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget, panel, nullptr);

    _graph = new VkGraph("graph", _workArea);
    // The top is attached to the form while the find box is hidden; findMenu moves it to the box's
    // lower edge.
    XtVaSetValues(_graph->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget, panel,
                  nullptr);
    XtManageChild(_graph->baseWidget());
    // Has to come after _graph is made, since panelText looks up the selected node in it.
    updatePanel();
}

std::string GraphWindow::panelText() const {
    TavoVkNode *node = selectedTavoNode();
    if (!node)
        return "No node selected.";
    std::string text = node->name();
    std::string record = record_name_of_node(node->name());
    if (!record.empty())
        text += "  \"" + record + "\"";
    text += "\n";
    std::string_view name(node->name());
    const TavoKind *kind = kind_of_word(name.substr(0, name.find('_')));
    u32 index = 0;
    // "tex_3" leaves "3". Without an underscore, npos + 1 wraps to 0 and the whole name is parsed;
    // from_chars leaves index at 0 when the text does not start with a digit.
    std::string_view digits = name.substr(std::min(name.size(), name.find('_') + 1));
    std::from_chars(digits.data(), digits.data() + digits.size(), index);
    std::string reason;
    RecordWords words = kind ? find_record(*kind, index, reason) : RecordWords{};
    // A word that names no kind gets the fixed sentence; a kind whose record was not found gets
    // the reason find_record gave.
    if (!words.words)
        return text + (kind ? reason : std::string("No record of its own.")) + "\n";
    for (const TavoField &f : kind->fields)
        if (f.offset / 4 < words.count)
            text += std::string(f.name) + " = " + value_text(words.at(f), f.kind) + "\n";
    return text;
}

void GraphWindow::updatePanel() {
    // updateTitle may call this before buildWorkspace has made the panel.
    if (!_panelText)
        return;
    std::string text = panelText();
    // Setting equal text again would throw the reader's scroll position back to the top. A node's
    // text begins with its name, so selecting another node still gets past this test and updates
    // the button below.
    if (text == _panelShown)
        return;
    _panelShown = text;
    XmTextSetString(_panelText, text.data());
    // From the top: the node's name and its first fields first.
    XmTextSetInsertionPosition(_panelText, 0);
    XmTextSetTopCharacter(_panelText, 0);
    XtSetSensitive(_panelEdit, selectedTavoNode() != nullptr);
}
