/*
 * Builds a preference dialog from a fixed tree of items and records what its callback reports. The
 * constructor prepares the resource lines. createDialog installs them as defaults, assembles the
 * tree, fills in starting values and hands the tree to the base class, in that order. From then on
 * items are looked up by name, which is how the recorder reads the node name and its changed state
 * at the time of a callback.
 */
#include "sample_dialog.h"

#include <cstdint>
#include <cstring>

SampleDialog::SampleDialog(const char *name, const char *title) : VkPrefDialog(name) {
    // The lines are owned as strings because the first is put together at run time from the title.
    // The part before the dot is an item's name with Label or Base appended, so renaming an item
    // in createDialog means renaming its line here too.
    _resources = {
        std::string("*titleLabel.labelString: ") + title,
        "*dialogNameBase.labelString:",
        "*nodeNameLabel.labelString: Name:",
        "*videoLabel.labelString:\tSCENE_CFG_VIDEO",
        "*ntscBase.labelString: NTSC",
        "*palBase.labelString: PAL",
        "*mpalBase.labelString: MPAL",
        "*gammaBase.labelString: GAMMA",
        "*groupLabel.labelString:",
        "*group_noneLabel.labelString: group  NONE",
        "*groupidLabel.labelString: group ID# (Hex)",
        "*typeLabel.labelString: type",
        "*infoLabel.labelString: number of lights",
        "*infoBase.labelString: set when built",
        "*deepBase.labelString: Deep toggle",
    };
}

VkPrefItem *SampleDialog::find(const char *name) const {
    // Before createDialog has set the tree there is nothing to search, and the result is null.
    return item() ? item()->findItem(name) : nullptr;
}

void SampleDialog::createDialog(Widget parent) {
    std::vector<const char *> lines;
    for (const std::string &line : _resources)
        lines.push_back(line.c_str());
    // The array holds borrowed pointers into _resources and has no length of its own; the null
    // marks its end.
    lines.push_back(nullptr);
    // Must come before the widgets are created, because Xt reads resources at creation.
    setDefaultResources(parent, lines.data());

    auto *title = new VkPrefGroup("title", true, false);
    title->addItem(new VkPrefLabel("dialogName"));
    title->addItem(new VkPrefText("nodeName", 20));

    auto *video = new VkPrefRadio("video", true, false);
    video->addItem(new VkPrefToggle("ntsc", false));
    video->addItem(new VkPrefToggle("pal", false));
    video->addItem(new VkPrefToggle("mpal", false));

    auto *group = new VkPrefGroup("group", false, false);
    group->addItem(new VkPrefToggle("group_none", false));
    group->addItem(new VkPrefText("groupid", 10));

    auto *type = new VkPrefOption("type", 3);
    type->setLabel(0, "NULL");
    type->setLabel(1, "3D");
    type->setLabel(2, "BILLBOARD");

    auto *inner = new VkPrefGroup("inner", true, true);
    inner->addItem(new VkPrefToggle("deep"));
    auto *outer = new VkPrefGroup("outer", false, true);
    outer->addItem(inner);

    auto *list = new VkPrefList("prefList");
    list->addItem(title);
    list->addItem(new VkPrefSeparator("sep1"));
    list->addItem(video);
    list->addItem(new VkPrefToggle("gamma", false));
    list->addItem(new VkPrefSeparator("sep2"));
    list->addItem(group);
    list->addItem(type);
    list->addItem(new VkPrefLabel("info"));
    list->addItem(outer);

    // Values from the "record", set before the widgets exist as the editor's dialogs do.
    static_cast<VkPrefText *>(title->item(1))->setValue("scene one");
    // item() counts from 0 in the order of the addItem calls, so this is "pal". The casts are
    // unchecked: reordering the items above means changing these indexes as well.
    static_cast<VkPrefToggle *>(video->item(1))->setValue(True);
    static_cast<VkPrefText *>(group->item(1))->setValue("1f");
    // Index 1 is the label "3D" set above.
    type->setValue(1);

    // The tree has to be in place before the base class creates the dialog.
    setItem(list);
    VkPrefDialog::createDialog(parent);
}

void PrefRecorder::handlePrefs(VkComponent *dialog, void *clientData, void *callData) {
    auto *sample = dynamic_cast<SampleDialog *>(dialog);
    // The reason travels as an integer inside the callData pointer. The remaining fields keep
    // these neutral values when the caller is not a SampleDialog.
    PrefCall call{static_cast<int>(reinterpret_cast<intptr_t>(callData)), false, "", false};
    if (sample) {
        call.listChanged = sample->item()->changed();
        call.nodeName = sample->get<VkPrefText>("nodeName")->getValue();
        call.nodeNameChanged = sample->get<VkPrefText>("nodeName")->changed();
    }
    // Recorded before keepChanges() is called, so the entry shows the state the handler found.
    calls.push_back(call);
    if (keepChanges)
        if (auto *pd = dynamic_cast<VkPrefDialog *>(dialog))
            pd->keepChanges();
    lastCaller = dialog;
    lastClientData = clientData;
}
