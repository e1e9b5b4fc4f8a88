// tavoedit's link edits, on the table operations the editor's graph gestures use.
#include "tools/tavoedit_edits.h"

std::string edit_link(char *const *) {
    return "not available in this build";
}

std::string edit_unlink(char *const *) {
    return "not available in this build";
}

std::string edit_relink(char *const *) {
    return "not available in this build";
}
