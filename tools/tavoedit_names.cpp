// tavoedit's record edits: names and fields, on the editing model the editor's dialogs use.
#include "tools/tavoedit_edits.h"

#include "tavo/edit/record_edit.h"

std::string edit_rename(char *const *args) {
    NodeRef node;
    if (std::string reason = parse_node(args[0], node); !reason.empty())
        return reason;
    return rename_record(node, args[1]);
}

std::string edit_set(char *const *args) {
    NodeRef node;
    if (std::string reason = parse_node(args[0], node); !reason.empty())
        return reason;
    return set_record_field(node, args[1], args[2]);
}
