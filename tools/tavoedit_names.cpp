// tavoedit's record edits: names and fields, on the editing model the editor's dialogs use.
#include "tools/tavoedit_edits.h"

std::string edit_rename(char *const *) {
    return "not available in this build";
}

std::string edit_set(char *const *) {
    return "not available in this build";
}
