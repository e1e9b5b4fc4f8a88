// Link editing on the scene tables: adding, moving and deleting the links that the graph shows as
// arcs, with every byte size that counts a changed list kept in step, so that a saved scene reads
// back cleanly.
//
// Every operation returns 1 when it changed the tables and 0 when it refused; a refusal leaves the
// tables exactly as they were. Where `why` is given, a refusal writes the reason there (a phrase
// such as "obj_3 already has a parent"), for the caller to show after its warning text.
#pragma once

#include <string>

#include "tavo/records.h"

// ---- what the graph shows: nodes named by kind word and index ----

// Adds the link parent -> child (drawing an arc).
int tavoAddLink(const char *parent, const char *child, std::string *why = nullptr);
// Moves one end of the link old_parent -> old_child: to new_child under the same parent (the child
// end), or to new_parent for the same child (the parent end).
int tavoModifyLink(const char *old_parent, const char *old_child, const char *new_parent,
                   const char *new_child, std::string *why = nullptr);
// Deletes the link parent -> child. A link that is not in the tables leaves them as they are and
// counts as done: the caller still takes the arc away.
int tavoDeleteLink(const char *parent, const char *child, std::string *why = nullptr);

// True when the tables hold the link parent -> child as the link listing would show it.
bool link_in_tables(const char *parent, const char *child);

// 1 when a parent of kind parent_tag has at most one child of kind child_tag.
int isOnly1child(u32 parent_tag, u32 child_tag);

// ---- the rules by parent kind (record indices; kind tags as tagofnd gives them) ----
// Each reads the one table of link shapes in links.cpp, as the graph operations above do.

int tavoAddLinkObj(u32 child_tag, u32 child, u32 parent, std::string *why = nullptr);
int tavoAddLinkShape(u32 child_tag, u32 child, u32 parent, std::string *why = nullptr);
int tavoAddLinkPart(u32 child_tag, u32 child, u32 parent, std::string *why = nullptr);

// The child end moved from old_child to new_child under the same parent.
int tavoModifyLinkScene(u32 child_tag, u32 new_child, u32 old_child, u32 parent, std::string *why = nullptr);
int tavoModifyLinkObj(u32 child_tag, u32 new_child, u32 old_child, u32 parent, std::string *why = nullptr);
int tavoModifyLinkShape(u32 child_tag, u32 new_child, u32 old_child, u32 parent, std::string *why = nullptr);
int tavoModifyLinkPart(u32 child_tag, u32 new_child, u32 old_child, u32 parent, std::string *why = nullptr);
int tavoModifyLinkMat(u32 child_tag, u32 new_child, u32 old_child, u32 parent, std::string *why = nullptr);

// The parent end moved from the old parent to new_parent, the child staying.
int tavoModifyLinkSceneP(u32 child_tag, u32 child, u32 new_parent, u32 old_parent_tag, u32 old_parent,
                         std::string *why = nullptr);
int tavoModifyLinkObjP(u32 child_tag, u32 child, u32 new_parent, u32 old_parent_tag, u32 old_parent,
                       std::string *why = nullptr);
int tavoModifyLinkShapeP(u32 child_tag, u32 child, u32 new_parent, u32 old_parent_tag, u32 old_parent,
                         std::string *why = nullptr);
int tavoModifyLinkPartP(u32 child_tag, u32 child, u32 new_parent, u32 old_parent_tag, u32 old_parent,
                        std::string *why = nullptr);
int tavoModifyLinkMatP(u32 child_tag, u32 child, u32 new_parent, u32 old_parent_tag, u32 old_parent,
                       std::string *why = nullptr);

int tavoDeleteLinkScene(u32 child_tag, u32 child, std::string *why = nullptr);
int tavoDeleteLinkObj(u32 parent, u32 child_tag, u32 child, std::string *why = nullptr);
int tavoDeleteLinkShape(u32 parent, u32 child_tag, u32 child, std::string *why = nullptr);
int tavoDeleteLinkPart(u32 parent, u32 child_tag, u32 child, std::string *why = nullptr);
int tavoDeleteLinkMat(u32 parent, u32 child_tag, u32 child, std::string *why = nullptr);

// ---- the three editable lists and the single links ----

// Appending to a list adds 4 bytes to every size that holds the list; removing takes them away.
int add_scene_obj(u32 obj, std::string *why = nullptr);
int add_obj_child(u32 parent, u32 child, std::string *why = nullptr);
int add_mat_tex(u32 mat, u32 tex, std::string *why = nullptr);
// Removing an entry that is not in its list leaves the tables unchanged (and the child's parent link
// as it was); it still returns 1.
int delete_scene_obj(u32 obj);
int delete_obj_child(u32 parent, u32 child);
int delete_mat_tex(u32 mat, u32 tex);
int delete_obj_shape(u32 obj);
int delete_obj_mat(u32 obj);
int delete_obj_anim(u32 obj);
int delete_shape_mat(u32 shape);
int delete_part_mat(u32 part);
// Replacing an entry by another changes no size. Refused when old is not in the list.
int change_scene_obj(u32 old_obj, u32 new_obj);
int change_scene_light(u32 old_light, u32 new_light);
int change_obj_child(u32 parent, u32 old_child, u32 new_child);
int change_mat_tex(u32 mat, u32 old_tex, u32 new_tex);
