// The edits tavoedit applies, one function each. An edit gets the words that follow its name and
// returns an empty string when it changed the tables, or the reason it refused (the tables are then
// as they were).
#pragma once

#include <string>

// rename NODE TEXT (tavoedit_names.cpp)
std::string edit_rename(char *const *args);
// set NODE FIELD VALUE (tavoedit_names.cpp)
std::string edit_set(char *const *args);
// link PARENT CHILD (tavoedit_links.cpp)
std::string edit_link(char *const *args);
// unlink PARENT CHILD (tavoedit_links.cpp)
std::string edit_unlink(char *const *args);
// relink PARENT CHILD NEWPARENT NEWCHILD (tavoedit_links.cpp)
std::string edit_relink(char *const *args);
