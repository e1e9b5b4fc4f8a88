// Link editing on the scene tables (links.h). Every rule runs all of its tests before it changes
// anything, so a refusal leaves the tables as they were.
#include "tavo/edit/links.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "tavo/edit/history.h"
#include "tavo/edit/node_name.h"
#include "tavo/tables.h"

namespace {

// ---------------------------------------------------------------- kinds and node ends

struct KindInfo {
    u32 tag;
    const char *word;  // the kind word of node names
    const char *table; // for messages
};

constexpr KindInfo kinds[] = {
    {SCENE_HEADER_TAG, "scene", "scene"},  {OBJ_TAG, "obj", "object"},
    {SHAPE_TAG, "shape", "shape"},         {PART_TAG, "part", "part"},
    {MAT_TAG, "mat", "material"},          {TEX_TAG, "tex", "texture"},
    {ANIM_GROUP_TAG, "anim", "animation"}, {CAM_TAG, "cam", "camera"},
    {LIGHT_TAG, "light", "light"},         {ENV_TAG, "env", "environment"},
};

const KindInfo *kind_of(u32 tag) {
    for (const KindInfo &k : kinds)
        if (k.tag == tag)
            return &k;
    return nullptr;
}

std::string node_text(u32 tag, u32 index) {
    const KindInfo *k = kind_of(tag);
    return std::string(k ? k->word : "node") + "_" + std::to_string(index);
}

// One end of a link as the graph names it.
struct End {
    std::string name;
    u32 tag;
    u32 index;
};

// Decodes a node name; with a label, traces "label%0#10x, %d" as the editor's trace shows nodes.
End decode(const char *name, const char *label) {
    End e{name ? name : "", 0, 0};
    e.tag = tagofnd(e.name.c_str());
    e.index = indexofnd(e.name.c_str());
    if (label)
        std::printf("%s%0#10x, %d\n", label, e.tag, int(e.index));
    return e;
}

int refuse(std::string *why, std::string text) {
    if (why)
        *why = std::move(text);
    return 0;
}

// Records of a kind that an edit may name. A list read only in part keeps fewer records than its
// count says; an item size table shorter than the items would leave a size without its entry.
std::size_t record_count(u32 tag) {
    switch (tag) {
    case SCENE_HEADER_TAG:
        return 1;
    case OBJ_TAG:
        return std::min(obj.size(), objlh.obj_num_byte.size());
    case SHAPE_TAG:
        return std::min(shape.size(), shplh.shape_num_byte.size());
    case PART_TAG:
        return std::min(part.size(), partlh.part_num_byte.size());
    case MAT_TAG:
        return std::min(mat.size(), matlh.mat_num_byte.size());
    case TEX_TAG:
        return tex.size();
    case ANIM_GROUP_TAG:
        return animg.size();
    case CAM_TAG:
        return cam.size();
    case LIGHT_TAG:
        return light.size();
    case ENV_TAG:
        return env.size();
    default:
        return 0;
    }
}

// A list whose reading stopped at damage is written back as the bytes read, so a change to its
// records would be lost at Save without a word.
bool list_kept_raw(u32 tag) {
    switch (tag) {
    case SCENE_HEADER_TAG:
        return !scenel.unread.whole.empty();
    case OBJ_TAG:
        return !objl.unread.whole.empty();
    case SHAPE_TAG:
        return !shapel.unread.whole.empty();
    case PART_TAG:
        return !partl.unread.whole.empty();
    case MAT_TAG:
        return !matl.unread.whole.empty();
    default:
        return false;
    }
}

// Every record the edit names must be in its table (a link may point past its list, so the graph
// can show such a node), and the lists of the parents it changes must be editable.
bool records_usable(std::initializer_list<const End *> named, std::initializer_list<const End *> parents,
                    std::string *why) {
    for (const End *e : named) {
        const KindInfo *k = kind_of(e->tag);
        if (k && e->index >= record_count(e->tag))
            return refuse(why, e->name + " is beyond the " + k->table + " table (" +
                                   std::to_string(record_count(e->tag)) + " records)");
    }
    for (const End *e : parents) {
        const KindInfo *k = kind_of(e->tag);
        if (k && list_kept_raw(e->tag))
            return refuse(why, std::string("the ") + k->table + " list is damaged and kept as read");
    }
    return true;
}

int no_such_pair(std::string *why, u32 parent_tag, u32 child_tag) {
    const KindInfo *p = kind_of(parent_tag);
    const KindInfo *c = kind_of(child_tag);
    return refuse(why, std::string("no editable link from ") + (p ? p->table : "this node") + " to " +
                           (c ? c->table : "this node"));
}

// ---------------------------------------------------------------- lists and their sizes

// Every change of a value goes through these two (and the list changes below through the history), so that an open undo step keeps the old value.
void set(u32 &field, u32 value) {
    history::touch(field);
    field = value;
}

void add(u32 &field, u32 delta) {
    history::touch(field);
    field += delta;
}

// A list whose vector disagrees with its count is cut or padded to it first: the whole old list
// is kept then (it cannot happen after a read, so it costs nothing in practice).
void fit_to_count(std::vector<u32> &list, u32 count) {
    if (list.size() == count)
        return;
    history::touch(list);
    list.resize(count);
}

bool contains(const std::vector<u32> &list, u32 value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The list and its count field move together; a vector that disagrees with its count (it cannot
// after a read) is first cut or padded to the count, which is what the writer would write.
void append(std::vector<u32> &list, u32 &count, u32 value) {
    fit_to_count(list, count);
    history::touch_list_entry(list, list.size(), true, value);
    list.push_back(value);
    add(count, 1);
}

// Removes the first `value`; false (nothing changed) when it is not there.
bool remove_first(std::vector<u32> &list, u32 &count, u32 value) {
    fit_to_count(list, count);
    auto it = std::find(list.begin(), list.end(), value);
    if (it == list.end())
        return false;
    history::touch_list_entry(list, std::size_t(it - list.begin()), false, value);
    list.erase(it);
    add(count, u32(0) - 1);
    return true;
}

bool replace_first(std::vector<u32> &list, u32 count, u32 old_value, u32 new_value) {
    auto end = list.begin() + std::min<std::size_t>(count, list.size());
    auto it = std::find(list.begin(), end, old_value);
    if (it == end)
        return false;
    history::touch(list, std::size_t(it - list.begin()));
    *it = new_value;
    return true;
}

// One entry (4 bytes) more or less in a list: every size that contains it changes by as much. The
// delta is +4 or -4 in modulo-2^32 arithmetic, as the fields are.
void resize_scene_list(u32 delta) {
    add(fh.file_size, delta);
    add(fh.scene_list_num, delta);
    add(sh.scene_size, delta);
}

void resize_obj(u32 o, u32 delta) {
    add(fh.file_size, delta);
    add(fh.obj_list_num, delta);
    add(objlh.h0.obj_list_size, delta);
    add(objlh.obj_num_byte[o], delta);
    add(obj[o].h.obj_size, delta);
}

void resize_mat(u32 m, u32 delta) {
    add(fh.file_size, delta);
    add(fh.mat_list_num, delta);
    add(matlh.h0.mat_list_size, delta);
    add(matlh.mat_num_byte[m], delta);
    add(mat[m].h.mat_size, delta);
}

constexpr u32 grow = 4;
constexpr u32 shrink = u32(0) - 4;

constexpr u32 max_children = 32;
constexpr u32 max_textures = 3;

// Removes c from p's children with the sizes; c's parent link is left to the caller.
bool remove_obj_child_entry(u32 p, u32 c) {
    if (!remove_first(obj[p].obj_child_link, obj[p].h.obj_child_num, c))
        return false;
    resize_obj(p, shrink);
    return true;
}

// ---------------------------------------------------------------- object hierarchy

// Why c may not become a child of p, beyond the child limit: "" when it may. Ancestry follows the
// parent links upwards, at most one step per object, so a loop already in a file ends the walk.
std::string obj_child_refusal(u32 p, u32 c) {
    if (p == c)
        return "an object cannot be its own child";
    const std::string pn = node_text(OBJ_TAG, p), cn = node_text(OBJ_TAG, c);
    if (contains(obj[p].obj_child_link, c))
        return cn + " is already a child of " + pn;
    if (contains(obj[c].obj_child_link, p))
        return pn + " is a child of " + cn;
    u32 up = obj[p].h.obj_parent_link;
    for (std::size_t steps = 0; steps < obj.size() && up < obj.size(); ++steps) {
        if (up == c)
            return cn + " is an ancestor of " + pn;
        up = obj[up].h.obj_parent_link;
    }
    return "";
}

std::string has_parent(u32 c) {
    return node_text(OBJ_TAG, c) + " already has a parent (" + node_text(OBJ_TAG, obj[c].h.obj_parent_link) +
           ")";
}

// ---------------------------------------------------------------- single links

// The material link field of an object, shape or part, and its "none".
u32 *mat_link_of(u32 tag, u32 index, u32 &none) {
    none = NO_LINK;
    switch (tag) {
    case OBJ_TAG:
        return &obj[index].h.obj_mat_link;
    case SHAPE_TAG:
        return &shape[index].h.shape_mat_link;
    case PART_TAG:
        none = NO_MAT_INDEX;
        return &part[index].h.mat_index;
    default:
        return nullptr;
    }
}

// An object's single link to a child of this kind, or null.
u32 *obj_single_link(u32 o, u32 child_tag) {
    switch (child_tag) {
    case SHAPE_TAG:
        return &obj[o].h.obj_shape_link;
    case MAT_TAG:
        return &obj[o].h.obj_mat_link;
    case ANIM_GROUP_TAG:
        return &obj[o].h.obj_anim_link;
    default:
        return nullptr;
    }
}

// The single link field of parent -> child kind (none receives its empty value), or null when the
// pair is not a single link.
u32 *single_link(u32 parent_tag, u32 parent, u32 child_tag, u32 &none) {
    none = NO_LINK;
    if (parent_tag == OBJ_TAG)
        return obj_single_link(parent, child_tag);
    if (child_tag == MAT_TAG && (parent_tag == SHAPE_TAG || parent_tag == PART_TAG))
        return mat_link_of(parent_tag, parent, none);
    return nullptr;
}

// Adding: the parent's link must be empty.
int add_single(u32 parent_tag, u32 parent, u32 child_tag, u32 child, std::string *why) {
    u32 none;
    u32 *link = single_link(parent_tag, parent, child_tag, none);
    if (!link)
        return no_such_pair(why, parent_tag, child_tag);
    if (*link != none)
        return refuse(why, node_text(parent_tag, parent) + " already has a " + kind_of(child_tag)->table +
                               " (" + node_text(child_tag, *link) + ")");
    set(*link, child);
    return 1;
}

// The child end moved: the parent's link becomes the new child unless it is that already.
int change_single(u32 parent_tag, u32 parent, u32 child_tag, u32 new_child, std::string *why) {
    u32 none;
    u32 *link = single_link(parent_tag, parent, child_tag, none);
    if (!link)
        return no_such_pair(why, parent_tag, child_tag);
    if (*link == new_child) {
        std::printf("already linked ??\n");
        return refuse(why, node_text(parent_tag, parent) + " is linked to " +
                               node_text(child_tag, new_child) + " already");
    }
    set(*link, new_child);
    return 1;
}

// Deleting a single link clears it only while it names this child: another value is a link the
// user did not point at.
int delete_single(u32 parent_tag, u32 parent, u32 child_tag, u32 child, std::string *why) {
    u32 none;
    u32 *link = single_link(parent_tag, parent, child_tag, none);
    if (!link)
        return no_such_pair(why, parent_tag, child_tag);
    if (*link == child)
        set(*link, none);
    return 1;
}

// The parent end moved from Q to P: P's link is overwritten (the graph drops the arc to the child it
// had), Q's is cleared.
int move_single(u32 p_tag, u32 p, u32 child_tag, u32 child, u32 q_tag, u32 q, std::string *why) {
    u32 p_none, q_none;
    u32 *to = single_link(p_tag, p, child_tag, p_none);
    u32 *from = single_link(q_tag, q, child_tag, q_none);
    if (!to || !from)
        return refuse(why, std::string("a ") + kind_of(child_tag)->table + " link cannot move from " +
                               node_text(q_tag, q) + " to " + node_text(p_tag, p));
    set(*from, q_none);
    set(*to, child);
    return 1;
}

bool single_links_to(u32 parent_tag, u32 parent, u32 child_tag, u32 child) {
    u32 none;
    u32 *link = single_link(parent_tag, parent, child_tag, none);
    return link && *link == child;
}

bool link_held(const End &p, const End &c) {
    switch (p.tag) {
    case SCENE_HEADER_TAG:
        switch (c.tag) {
        case OBJ_TAG:
            return contains(scene_obj_link_index, c.index);
        case ENV_TAG:
            return contains(scene_env_link_index, c.index);
        case CAM_TAG:
            return contains(scene_cam_link_index, c.index);
        case LIGHT_TAG:
            return contains(scene_light_link_index, c.index);
        default:
            return false;
        }
    case OBJ_TAG:
        if (c.tag == OBJ_TAG)
            return contains(obj[p.index].obj_child_link, c.index);
        return single_links_to(p.tag, p.index, c.tag, c.index);
    case SHAPE_TAG:
        if (c.tag == PART_TAG)
            return contains(shape[p.index].shape_part_link, c.index);
        return single_links_to(p.tag, p.index, c.tag, c.index);
    case PART_TAG:
        return single_links_to(p.tag, p.index, c.tag, c.index);
    case MAT_TAG:
        return c.tag == TEX_TAG && contains(mat[p.index].tex_index, c.index);
    default:
        return false;
    }
}

bool in_tables(const End &e) {
    return kind_of(e.tag) && e.index < record_count(e.tag);
}

} // namespace

// ---------------------------------------------------------------- list operations

int add_scene_obj(u32 c, std::string *why) {
    if (contains(scene_obj_link_index, c))
        return refuse(why, node_text(OBJ_TAG, c) + " is already linked from the scene");
    append(scene_obj_link_index, sh.scene_obj_link_num, c);
    resize_scene_list(grow);
    return 1;
}

int add_obj_child(u32 p, u32 c, std::string *why) {
    std::string reason = obj_child_refusal(p, c);
    if (!reason.empty())
        return refuse(why, reason);
    if (obj[p].h.obj_child_num >= max_children)
        return refuse(why, node_text(OBJ_TAG, p) + " has " + std::to_string(obj[p].h.obj_child_num) +
                               " children, the most an object may have is 32");
    append(obj[p].obj_child_link, obj[p].h.obj_child_num, c);
    set(obj[c].h.obj_parent_link, p);
    resize_obj(p, grow);
    return 1;
}

int add_mat_tex(u32 m, u32 t, std::string *why) {
    if (contains(mat[m].tex_index, t))
        return refuse(why, node_text(MAT_TAG, m) + " has " + node_text(TEX_TAG, t) + " already");
    if (mat[m].h.tex_num >= max_textures)
        return refuse(why, node_text(MAT_TAG, m) + " has " + std::to_string(mat[m].h.tex_num) +
                               " textures, the most a material may have is 3");
    append(mat[m].tex_index, mat[m].h.tex_num, t);
    resize_mat(m, grow);
    return 1;
}

int delete_scene_obj(u32 c) {
    if (remove_first(scene_obj_link_index, sh.scene_obj_link_num, c))
        resize_scene_list(shrink);
    return 1;
}

int delete_obj_child(u32 p, u32 c) {
    if (remove_obj_child_entry(p, c) && c < obj.size())
        set(obj[c].h.obj_parent_link, NO_LINK);
    return 1;
}

int delete_mat_tex(u32 m, u32 t) {
    if (remove_first(mat[m].tex_index, mat[m].h.tex_num, t))
        resize_mat(m, shrink);
    return 1;
}

int delete_obj_shape(u32 o) {
    set(obj[o].h.obj_shape_link, NO_LINK);
    return 1;
}

int delete_obj_mat(u32 o) {
    set(obj[o].h.obj_mat_link, NO_LINK);
    return 1;
}

int delete_obj_anim(u32 o) {
    set(obj[o].h.obj_anim_link, NO_LINK);
    return 1;
}

int delete_shape_mat(u32 s) {
    set(shape[s].h.shape_mat_link, NO_LINK);
    return 1;
}

int delete_part_mat(u32 p) {
    set(part[p].h.mat_index, NO_MAT_INDEX);
    return 1;
}

int change_scene_obj(u32 old_obj, u32 new_obj) {
    return replace_first(scene_obj_link_index, sh.scene_obj_link_num, old_obj, new_obj) ? 1 : 0;
}

int change_scene_light(u32 old_light, u32 new_light) {
    return replace_first(scene_light_link_index, sh.scene_light_link_num, old_light, new_light) ? 1 : 0;
}

int change_obj_child(u32 p, u32 old_child, u32 new_child) {
    if (!replace_first(obj[p].obj_child_link, obj[p].h.obj_child_num, old_child, new_child))
        return 0;
    set(obj[new_child].h.obj_parent_link, p);
    set(obj[old_child].h.obj_parent_link, NO_LINK);
    return 1;
}

int change_mat_tex(u32 m, u32 old_tex, u32 new_tex) {
    return replace_first(mat[m].tex_index, mat[m].h.tex_num, old_tex, new_tex) ? 1 : 0;
}

int isOnly1child(u32 parent_tag, u32 child_tag) {
    static const u32 only1child[][2] = {
        {OBJ_TAG, SHAPE_TAG}, {OBJ_TAG, MAT_TAG},  {OBJ_TAG, ANIM_GROUP_TAG},
        {SHAPE_TAG, MAT_TAG}, {PART_TAG, MAT_TAG}, {0, 0},
    };
    for (int i = 0; only1child[i][0] != 0; ++i)
        if (only1child[i][0] == parent_tag && only1child[i][1] == child_tag)
            return 1;
    return 0;
}

// ---------------------------------------------------------------- add rules

int tavoAddLinkObj(u32 child_tag, u32 child, u32 parent, std::string *why) {
    if (child_tag != OBJ_TAG)
        return add_single(OBJ_TAG, parent, child_tag, child, why);
    if (obj[child].h.obj_parent_link != NO_LINK)
        return refuse(why, has_parent(child));
    return add_obj_child(parent, child, why);
}

int tavoAddLinkShape(u32 child_tag, u32 child, u32 parent, std::string *why) {
    return add_single(SHAPE_TAG, parent, child_tag, child, why);
}

int tavoAddLinkPart(u32 child_tag, u32 child, u32 parent, std::string *why) {
    return add_single(PART_TAG, parent, child_tag, child, why);
}

// ---------------------------------------------------------------- child-end rules

namespace {

int already_changed(std::string *why, u32 parent_tag, u32 parent, u32 child_tag, u32 child) {
    std::printf("already changed ??\n");
    return refuse(why, node_text(parent_tag, parent) + " has no link to " + node_text(child_tag, child));
}

int already_linked(std::string *why, u32 parent_tag, u32 parent, u32 child_tag, u32 child) {
    std::printf("already linked ??\n");
    return refuse(why, node_text(parent_tag, parent) + " is linked to " + node_text(child_tag, child) +
                           " already");
}

} // namespace

int tavoModifyLinkScene(u32 child_tag, u32 new_child, u32 old_child, u32, std::string *why) {
    if (child_tag == OBJ_TAG) {
        if (!contains(scene_obj_link_index, old_child))
            return already_changed(why, SCENE_HEADER_TAG, 0, OBJ_TAG, old_child);
        if (contains(scene_obj_link_index, new_child))
            return already_linked(why, SCENE_HEADER_TAG, 0, OBJ_TAG, new_child);
        // As when adding: an object that has a parent does not also go to the scene.
        if (obj[new_child].h.obj_parent_link != NO_LINK)
            return refuse(why, has_parent(new_child));
        return change_scene_obj(old_child, new_child);
    }
    if (child_tag == LIGHT_TAG) {
        if (!change_scene_light(old_child, new_child))
            return already_changed(why, SCENE_HEADER_TAG, 0, LIGHT_TAG, old_child);
        return 1;
    }
    return no_such_pair(why, SCENE_HEADER_TAG, child_tag);
}

int tavoModifyLinkObj(u32 child_tag, u32 new_child, u32 old_child, u32 parent, std::string *why) {
    if (child_tag != OBJ_TAG) {
        if (!obj_single_link(parent, child_tag))
            return no_such_pair(why, OBJ_TAG, child_tag);
        if (!single_links_to(OBJ_TAG, parent, child_tag, old_child))
            return already_changed(why, OBJ_TAG, parent, child_tag, old_child);
        return change_single(OBJ_TAG, parent, child_tag, new_child, why);
    }
    if (!contains(obj[parent].obj_child_link, old_child))
        return already_changed(why, OBJ_TAG, parent, OBJ_TAG, old_child);
    // The tests of adding: no child twice, no child taken from a parent, no loop.
    std::string reason = obj_child_refusal(parent, new_child);
    if (!reason.empty())
        return refuse(why, reason);
    if (obj[new_child].h.obj_parent_link != NO_LINK)
        return refuse(why, has_parent(new_child));
    return change_obj_child(parent, old_child, new_child);
}

namespace {

int modify_mat_link(u32 parent_tag, u32 child_tag, u32 new_child, u32 old_child, u32 parent,
                    std::string *why) {
    if (child_tag != MAT_TAG)
        return no_such_pair(why, parent_tag, child_tag);
    if (!single_links_to(parent_tag, parent, MAT_TAG, old_child))
        return already_changed(why, parent_tag, parent, MAT_TAG, old_child);
    return change_single(parent_tag, parent, MAT_TAG, new_child, why);
}

} // namespace

int tavoModifyLinkShape(u32 child_tag, u32 new_child, u32 old_child, u32 parent, std::string *why) {
    return modify_mat_link(SHAPE_TAG, child_tag, new_child, old_child, parent, why);
}

int tavoModifyLinkPart(u32 child_tag, u32 new_child, u32 old_child, u32 parent, std::string *why) {
    return modify_mat_link(PART_TAG, child_tag, new_child, old_child, parent, why);
}

int tavoModifyLinkMat(u32 child_tag, u32 new_child, u32 old_child, u32 parent, std::string *why) {
    if (child_tag != TEX_TAG)
        return no_such_pair(why, MAT_TAG, child_tag);
    // A texture the material has already may come in again: the list then holds it twice.
    if (!change_mat_tex(parent, old_child, new_child))
        return already_changed(why, MAT_TAG, parent, TEX_TAG, old_child);
    return 1;
}

// ---------------------------------------------------------------- parent-end rules

namespace {

// A child moving from Q may not be taken from yet another parent that still lists it.
bool parent_is(u32 c, u32 q) {
    u32 link = obj[c].h.obj_parent_link;
    return link == NO_LINK || link == q;
}

} // namespace

int tavoModifyLinkSceneP(u32 child_tag, u32 child, u32, u32 old_parent_tag, u32 old_parent,
                         std::string *why) {
    if (child_tag != OBJ_TAG || old_parent_tag != OBJ_TAG)
        return refuse(why, "only an object's child link moves to the scene");
    if (!parent_is(child, old_parent))
        return refuse(why, has_parent(child));
    if (!add_scene_obj(child, why))
        return 0;
    delete_obj_child(old_parent, child);
    return 1;
}

int tavoModifyLinkObjP(u32 child_tag, u32 child, u32 new_parent, u32 old_parent_tag, u32 old_parent,
                       std::string *why) {
    if (child_tag != OBJ_TAG)
        return move_single(OBJ_TAG, new_parent, child_tag, child, old_parent_tag, old_parent, why);
    if (old_parent_tag == OBJ_TAG) {
        if (!parent_is(child, old_parent))
            return refuse(why, has_parent(child));
        if (!add_obj_child(new_parent, child, why))
            return 0;
        // The child's parent link names its new parent already.
        remove_obj_child_entry(old_parent, child);
        return 1;
    }
    if (old_parent_tag == SCENE_HEADER_TAG) {
        if (obj[child].h.obj_parent_link != NO_LINK)
            return refuse(why, has_parent(child));
        if (!add_obj_child(new_parent, child, why))
            return 0;
        return delete_scene_obj(child);
    }
    return refuse(why, "an object's link moves only between the scene and objects");
}

int tavoModifyLinkShapeP(u32 child_tag, u32 child, u32 new_parent, u32 old_parent_tag, u32 old_parent,
                         std::string *why) {
    if (child_tag != MAT_TAG)
        return no_such_pair(why, SHAPE_TAG, child_tag);
    return move_single(SHAPE_TAG, new_parent, MAT_TAG, child, old_parent_tag, old_parent, why);
}

int tavoModifyLinkPartP(u32 child_tag, u32 child, u32 new_parent, u32 old_parent_tag, u32 old_parent,
                        std::string *why) {
    if (child_tag != MAT_TAG)
        return no_such_pair(why, PART_TAG, child_tag);
    return move_single(PART_TAG, new_parent, MAT_TAG, child, old_parent_tag, old_parent, why);
}

int tavoModifyLinkMatP(u32 child_tag, u32 child, u32 new_parent, u32 old_parent_tag, u32 old_parent,
                       std::string *why) {
    if (child_tag != TEX_TAG)
        return no_such_pair(why, MAT_TAG, child_tag);
    if (!add_mat_tex(new_parent, child, why))
        return 0;
    if (old_parent_tag == MAT_TAG)
        delete_mat_tex(old_parent, child);
    return 1;
}

// ---------------------------------------------------------------- delete rules

int tavoDeleteLinkScene(u32 child_tag, u32 child, std::string *why) {
    if (child_tag != OBJ_TAG)
        return refuse(why, "the scene's links to cameras, lights and environments are not edited");
    return delete_scene_obj(child);
}

int tavoDeleteLinkObj(u32 parent, u32 child_tag, u32 child, std::string *why) {
    if (child_tag == OBJ_TAG)
        return delete_obj_child(parent, child);
    return delete_single(OBJ_TAG, parent, child_tag, child, why);
}

int tavoDeleteLinkShape(u32 parent, u32 child_tag, u32 child, std::string *why) {
    if (child_tag == PART_TAG)
        return refuse(why, "a shape's parts are not edited");
    return delete_single(SHAPE_TAG, parent, child_tag, child, why);
}

int tavoDeleteLinkPart(u32 parent, u32 child_tag, u32 child, std::string *why) {
    return delete_single(PART_TAG, parent, child_tag, child, why);
}

int tavoDeleteLinkMat(u32 parent, u32 child_tag, u32 child, std::string *why) {
    if (child_tag != TEX_TAG)
        return no_such_pair(why, MAT_TAG, child_tag);
    return delete_mat_tex(parent, child);
}

// ---------------------------------------------------------------- graph operations

int tavoAddLink(const char *parent, const char *child, std::string *why) {
    std::printf("parent = %s, child = %s\n", parent, child);
    End p = decode(parent, " parent = ");
    End c = decode(child, " child  = ");
    if (!records_usable({&p, &c}, {&p}, why))
        return 0;
    if (p.name == c.name)
        return refuse(why, "a link from " + p.name + " to itself");
    switch (p.tag) {
    case SCENE_HEADER_TAG:
        if (c.tag != OBJ_TAG)
            return no_such_pair(why, p.tag, c.tag);
        if (obj[c.index].h.obj_parent_link != NO_LINK)
            return refuse(why, has_parent(c.index));
        return add_scene_obj(c.index, why);
    case OBJ_TAG:
        return tavoAddLinkObj(c.tag, c.index, p.index, why);
    case SHAPE_TAG:
        return tavoAddLinkShape(c.tag, c.index, p.index, why);
    case PART_TAG:
        return tavoAddLinkPart(c.tag, c.index, p.index, why);
    case MAT_TAG:
        if (c.tag != TEX_TAG)
            return no_such_pair(why, p.tag, c.tag);
        return add_mat_tex(p.index, c.index, why);
    default:
        return no_such_pair(why, p.tag, c.tag);
    }
}

namespace {

int modify_child_end(const End &p, const End &old_c, const End &new_c, std::string *why) {
    if (new_c.name == p.name)
        return refuse(why, "a link from " + p.name + " to itself");
    switch (p.tag) {
    case SCENE_HEADER_TAG:
        return tavoModifyLinkScene(new_c.tag, new_c.index, old_c.index, p.index, why);
    case OBJ_TAG:
        return tavoModifyLinkObj(new_c.tag, new_c.index, old_c.index, p.index, why);
    case SHAPE_TAG:
        return tavoModifyLinkShape(new_c.tag, new_c.index, old_c.index, p.index, why);
    case PART_TAG:
        return tavoModifyLinkPart(new_c.tag, new_c.index, old_c.index, p.index, why);
    case MAT_TAG:
        return tavoModifyLinkMat(new_c.tag, new_c.index, old_c.index, p.index, why);
    default:
        return no_such_pair(why, p.tag, new_c.tag);
    }
}

int modify_parent_end(const End &old_p, const End &new_p, const End &c, std::string *why) {
    if (new_p.name == c.name)
        return refuse(why, "a link from " + c.name + " to itself");
    // Only a link the tables hold moves: clearing the old parent's field otherwise would drop a
    // link the user did not point at.
    if (!in_tables(old_p) || !link_held(old_p, c))
        return already_changed(why, old_p.tag, old_p.index, c.tag, c.index);
    switch (new_p.tag) {
    case SCENE_HEADER_TAG:
        return tavoModifyLinkSceneP(c.tag, c.index, new_p.index, old_p.tag, old_p.index, why);
    case OBJ_TAG:
        return tavoModifyLinkObjP(c.tag, c.index, new_p.index, old_p.tag, old_p.index, why);
    case SHAPE_TAG:
        return tavoModifyLinkShapeP(c.tag, c.index, new_p.index, old_p.tag, old_p.index, why);
    case PART_TAG:
        return tavoModifyLinkPartP(c.tag, c.index, new_p.index, old_p.tag, old_p.index, why);
    case MAT_TAG:
        return tavoModifyLinkMatP(c.tag, c.index, new_p.index, old_p.tag, old_p.index, why);
    default:
        return no_such_pair(why, new_p.tag, c.tag);
    }
}

} // namespace

int tavoModifyLink(const char *old_parent, const char *old_child, const char *new_parent,
                   const char *new_child, std::string *why) {
    std::printf("old parent = %s, old child = %s\n", old_parent, old_child);
    std::printf("new parent = %s, new child = %s\n", new_parent, new_child);
    End op = decode(old_parent, "old parent = ");
    End oc = decode(old_child, "old child  = ");
    End np = decode(new_parent, "new parent = ");
    End nc = decode(new_child, "new child  = ");
    if (!records_usable({&op, &oc, &np, &nc}, {&op, &np}, why))
        return 0;
    bool same_parent = op.name == np.name, same_child = oc.name == nc.name;
    if (same_parent && !same_child && oc.tag == nc.tag && oc.index != nc.index)
        return modify_child_end(op, oc, nc, why);
    if (!same_parent && same_child)
        return modify_parent_end(op, np, oc, why);
    if (same_parent && same_child)
        return refuse(why, "the end was dropped back on its own node");
    if (same_parent)
        return refuse(why, "a link's child end moves only to a node of the same kind");
    return refuse(why, "only one end of a link moves at a time");
}

int tavoDeleteLink(const char *parent, const char *child, std::string *why) {
    End p = decode(parent, nullptr);
    End c = decode(child, nullptr);
    if (!records_usable({&p, &c}, {&p}, why))
        return 0;
    switch (p.tag) {
    case SCENE_HEADER_TAG:
        return tavoDeleteLinkScene(c.tag, c.index, why);
    case OBJ_TAG:
        return tavoDeleteLinkObj(p.index, c.tag, c.index, why);
    case SHAPE_TAG:
        return tavoDeleteLinkShape(p.index, c.tag, c.index, why);
    case PART_TAG:
        return tavoDeleteLinkPart(p.index, c.tag, c.index, why);
    case MAT_TAG:
        return tavoDeleteLinkMat(p.index, c.tag, c.index, why);
    default:
        return no_such_pair(why, p.tag, c.tag);
    }
}

bool link_in_tables(const char *parent, const char *child) {
    End p = decode(parent, nullptr);
    End c = decode(child, nullptr);
    return in_tables(p) && in_tables(c) && link_held(p, c);
}
