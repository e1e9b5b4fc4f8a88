// Link editing on the scene tables (links.h). What a link looks like for each pair of kinds is one
// row of `link_shapes`; adding, moving, deleting and "held" read that row, and the entry points by
// parent kind are thin wrappers over them. Every rule runs all of its tests before it changes
// anything, so a refusal leaves the tables as they were.
#include "tavo/edit/links.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "tavo/edit/history.h"
#include "tavo/edit/kinds.h"
#include "tavo/edit/node_name.h"
#include "tavo/edit/size_check.h"
#include "tavo/tables.h"
#include "tavo/writer.h"

namespace {

using K = TavoKindId;

// ---------------------------------------------------------------- kinds and node ends

std::string node_text(u32 tag, u32 index) {
    const TavoKind *k = kind_of_tag(tag);
    return std::string(k ? k->word : "node") + "_" + std::to_string(index);
}

const char *noun_of(u32 tag) {
    const TavoKind *k = kind_of_tag(tag);
    return k ? k->noun : "this node";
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

// Every record the edit names must be in its table (a link may point past its list, so the graph
// can show such a node), and the lists of the parents it changes must be editable.
bool records_usable(std::initializer_list<const End *> named, std::initializer_list<const End *> parents,
                    std::string *why) {
    for (const End *e : named) {
        const TavoKind *k = kind_of_tag(e->tag);
        if (k && e->index >= record_count(*k))
            return refuse(why, e->name + " is beyond the " + k->noun + " table (" +
                                   std::to_string(record_count(*k)) + " records)");
    }
    for (const End *e : parents) {
        const TavoKind *k = kind_of_tag(e->tag);
        if (k && list_kept_raw(*k))
            return refuse(why, std::string("the ") + k->noun + " list is damaged and kept as read");
    }
    return true;
}

bool in_tables(const End &e) {
    const TavoKind *k = kind_of_tag(e.tag);
    return k && e.index < record_count(*k);
}

std::string pair_text(u32 parent_tag, u32 child_tag) {
    return std::string("no editable link from ") + noun_of(parent_tag) + " to " + noun_of(child_tag);
}

int no_such_pair(std::string *why, u32 parent_tag, u32 child_tag) {
    return refuse(why, pair_text(parent_tag, child_tag));
}

int already_changed(std::string *why, u32 parent_tag, u32 parent, u32 child_tag, u32 child) {
    std::printf("already changed ??\n");
    return refuse(why, node_text(parent_tag, parent) + " has no link to " + node_text(child_tag, child));
}

int already_linked(std::string *why, u32 parent_tag, u32 parent, u32 child_tag, u32 child) {
    std::printf("already linked ??\n");
    return refuse(why, node_text(parent_tag, parent) + " is linked to " + node_text(child_tag, child) +
                           " already");
}

// ---------------------------------------------------------------- values, through the history

// Every change of a value goes through these two (and the list changes below through the history),
// so that an open undo step keeps the old value.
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

// ---------------------------------------------------------------- the size identities

#ifndef NDEBUG
// Debug and sanitizer builds check every link edit against the file's size identities: tables that
// wrote a consistent file before the edit write one after it. (Tables read from a damaged file may
// write an inconsistent one from the start; the edit is not to blame for that.)
class SizeIdentitiesKept {
public:
    SizeIdentitiesKept() : held_(problem().empty()) {}
    ~SizeIdentitiesKept() {
        if (!held_)
            return;
        if (std::string now = problem(); !now.empty()) {
            std::fprintf(stderr, "a link edit broke a size identity: %s\n", now.c_str());
            std::abort();
        }
    }
    SizeIdentitiesKept(const SizeIdentitiesKept &) = delete;
    SizeIdentitiesKept &operator=(const SizeIdentitiesKept &) = delete;

private:
    static std::string problem() {
        std::vector<std::uint8_t> bytes;
        tavowrite_memory(tavo_tables, bytes);
        return first_size_problem(bytes);
    }
    bool held_;
};
#define KEEP_SIZE_IDENTITIES SizeIdentitiesKept size_identities_kept
#else
#define KEEP_SIZE_IDENTITIES
#endif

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

// ---------------------------------------------------------------- link shapes

// The sizes that hold one entry of a list: each grows or shrinks by its 4 bytes. Unused places are null.
using SizeFields = std::array<u32 *, 5>;

SizeFields scene_list_sizes(u32) {
    return {&fh.file_size, &fh.scene_list_num, &sh.scene_size};
}

SizeFields obj_sizes(u32 o) {
    return {&fh.file_size, &fh.obj_list_num, &objlh.h0.obj_list_size, &objlh.obj_num_byte[o],
            &obj[o].h.obj_size};
}

SizeFields mat_sizes(u32 m) {
    return {&fh.file_size, &fh.mat_list_num, &matlh.h0.mat_list_size, &matlh.mat_num_byte[m],
            &mat[m].h.mat_size};
}

enum Edit : unsigned {
    adds = 1,    // a new link (drawn arc; the parent end moved onto this parent)
    changes = 2, // the child end moved to another child of the same kind
    removes = 4, // deleted (and the parent end moved away from this parent)
    all_edits = adds | changes | removes,
};

// What a link from a parent kind to a child kind looks like in the tables. A single link is one field
// of the parent (`field`, empty when it holds `none`); a list is `list` with its count `field`.
struct LinkShape {
    TavoKindId parent, child;
    u32 &(*field)(u32 parent);
    std::vector<u32> &(*list)(u32 parent) = nullptr; // null for a single link
    u32 none = 0;                                    // single link: the value that names no record
    SizeFields (*sizes)(u32 parent) = nullptr;       // list: the sizes that hold an entry
    u32 most = 0;                                    // list: the most entries, 0 for no limit
    unsigned edits = 0;
    // List of objects: a child must have no parent object to join (nor, moving in, another than the
    // one it leaves); with names_parent, the child's obj_parent_link names the parent it is listed by.
    bool orphans_only = false, names_parent = false;
    // List: a new child end must not be listed already (a material may take a texture twice).
    bool unique_change = false;
    // List: why c may not join p beyond the entry tests below ("" when it may).
    std::string (*refusal)(u32 parent, u32 child) = nullptr;
    // List: the refusals of adding a child listed already and of adding beyond `most`; %p and %c
    // stand for the two nodes, %n for the count and %m for `most`.
    const char *listed = nullptr, *full = nullptr;
    // A link that is shown but never edited: why deleting it is refused.
    const char *fixed = nullptr;
};

// clang-format off
#define SCENE_COUNT(f) [](u32) -> u32 & { return sh.f; }
#define SCENE_LIST(l) [](u32) -> std::vector<u32> & { return l; }
#define FIELD(items, f) [](u32 i) -> u32 & { return items[i].h.f; }
#define LIST(items, l) [](u32 i) -> std::vector<u32> & { return items[i].l; }

const char *const scene_links_fixed = "the scene's links to cameras, lights and environments are not edited";

// Each row: the pair; where the link is (a single field with its "none", or a list with its count and
// the sizes that hold an entry); which edits it takes; the rules of its list.
const LinkShape link_shapes[] = {
    {.parent = K::scene, .child = K::obj,
     .field = SCENE_COUNT(scene_obj_link_num), .list = SCENE_LIST(scene_obj_link_index),
     .sizes = scene_list_sizes, .edits = all_edits,
     .orphans_only = true, .unique_change = true, .listed = "%c is already linked from the scene"},
    {.parent = K::scene, .child = K::light,
     .field = SCENE_COUNT(scene_light_link_num), .list = SCENE_LIST(scene_light_link_index),
     .edits = changes, .fixed = scene_links_fixed},
    {.parent = K::scene, .child = K::env,
     .field = SCENE_COUNT(scene_env_link_num), .list = SCENE_LIST(scene_env_link_index),
     .fixed = scene_links_fixed},
    {.parent = K::scene, .child = K::cam,
     .field = SCENE_COUNT(scene_cam_link_num), .list = SCENE_LIST(scene_cam_link_index),
     .fixed = scene_links_fixed},
    {.parent = K::obj, .child = K::obj,
     .field = FIELD(obj, obj_child_num), .list = LIST(obj, obj_child_link),
     .sizes = obj_sizes, .most = 32, .edits = all_edits,
     .orphans_only = true, .names_parent = true, .unique_change = true, .refusal = obj_child_refusal,
     .listed = "%c is already a child of %p",
     .full = "%p has %n children, the most an object may have is %m"},
    {.parent = K::obj, .child = K::shape,
     .field = FIELD(obj, obj_shape_link), .none = NO_LINK, .edits = all_edits},
    {.parent = K::obj, .child = K::mat,
     .field = FIELD(obj, obj_mat_link), .none = NO_LINK, .edits = all_edits},
    {.parent = K::obj, .child = K::anim,
     .field = FIELD(obj, obj_anim_link), .none = NO_LINK, .edits = all_edits},
    {.parent = K::shape, .child = K::mat,
     .field = FIELD(shape, shape_mat_link), .none = NO_LINK, .edits = all_edits},
    {.parent = K::shape, .child = K::part,
     .field = FIELD(shape, shape_part_num), .list = LIST(shape, shape_part_link),
     .fixed = "a shape's parts are not edited"},
    {.parent = K::part, .child = K::mat,
     .field = FIELD(part, mat_index), .none = NO_MAT_INDEX, .edits = all_edits},
    {.parent = K::mat, .child = K::tex,
     .field = FIELD(mat, tex_num), .list = LIST(mat, tex_index),
     .sizes = mat_sizes, .most = 3, .edits = all_edits,
     .listed = "%p has %c already", .full = "%p has %n textures, the most a material may have is %m"},
};

#undef SCENE_COUNT
#undef SCENE_LIST
#undef FIELD
#undef LIST
// clang-format on

const LinkShape *shape_of(TavoKindId parent, TavoKindId child) {
    for (const LinkShape &s : link_shapes)
        if (s.parent == parent && s.child == child)
            return &s;
    return nullptr;
}

const LinkShape *shape_of(u32 parent_tag, u32 child_tag) {
    const TavoKind *p = kind_of_tag(parent_tag), *c = kind_of_tag(child_tag);
    return p && c ? shape_of(p->id, c->id) : nullptr;
}

// The row of a pair the entry points below name by their own name.
const LinkShape &row(TavoKindId parent, TavoKindId child) {
    return *shape_of(parent, child);
}

bool can(const LinkShape *s, Edit e) {
    return s && (s->edits & e) != 0;
}

u32 tag_of(TavoKindId id) {
    return kind_of(id).tag;
}

std::string fill(const char *pattern, const LinkShape &s, u32 p, u32 c) {
    const std::pair<std::string_view, std::string> values[] = {
        {"%p", node_text(tag_of(s.parent), p)},
        {"%c", node_text(tag_of(s.child), c)},
        {"%n", std::to_string(s.field(p))},
        {"%m", std::to_string(s.most)},
    };
    std::string text = pattern;
    for (const auto &[key, value] : values)
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    return text;
}

bool held(const LinkShape &s, u32 p, u32 c) {
    return s.list ? contains(s.list(p), c) : s.field(p) == c;
}

void resize(const LinkShape &s, u32 p, u32 delta) {
    if (!s.sizes)
        return;
    for (u32 *size : s.sizes(p))
        if (size)
            add(*size, delta);
}

constexpr u32 grow = 4;
constexpr u32 shrink = u32(0) - 4;

// The tests of an object child's parent link: none, or (moving in) the parent it leaves, `from`.
bool parent_free(const LinkShape &s, u32 c, const LinkShape *from = nullptr, u32 q = NO_LINK) {
    if (!s.orphans_only)
        return true;
    const u32 link = obj[c].h.obj_parent_link;
    return link == NO_LINK || (from && from->names_parent && link == q);
}

// ---------------------------------------------------------------- the edits, by shape

// A list entry more: the list's own tests, the entry, the child's parent link, the sizes.
int join(const LinkShape &s, u32 p, u32 c, std::string *why) {
    KEEP_SIZE_IDENTITIES;
    if (s.refusal) {
        if (std::string reason = s.refusal(p, c); !reason.empty())
            return refuse(why, reason);
    }
    if (contains(s.list(p), c))
        return refuse(why, fill(s.listed, s, p, c));
    if (s.most && s.field(p) >= s.most)
        return refuse(why, fill(s.full, s, p, c));
    append(s.list(p), s.field(p), c);
    if (s.names_parent)
        set(obj[c].h.obj_parent_link, p);
    resize(s, p, grow);
    return 1;
}

// A list entry less; false when c is not listed (nothing changes then). The child's parent link is
// cleared unless it names `keep`, the parent c has just joined.
bool leave(const LinkShape &s, u32 p, u32 c, u32 keep = NO_LINK) {
    KEEP_SIZE_IDENTITIES;
    if (!remove_first(s.list(p), s.field(p), c))
        return false;
    resize(s, p, shrink);
    if (s.names_parent && c < obj.size() && obj[c].h.obj_parent_link != keep)
        set(obj[c].h.obj_parent_link, NO_LINK);
    return true;
}

// One entry replaced by another: no size changes. False when old is not listed.
bool replace(const LinkShape &s, u32 p, u32 old_child, u32 new_child) {
    if (!replace_first(s.list(p), s.field(p), old_child, new_child))
        return false;
    if (s.names_parent) {
        set(obj[new_child].h.obj_parent_link, p);
        set(obj[old_child].h.obj_parent_link, NO_LINK);
    }
    return true;
}

int add_link(u32 parent_tag, u32 p, u32 child_tag, u32 c, std::string *why) {
    KEEP_SIZE_IDENTITIES;
    const LinkShape *s = shape_of(parent_tag, child_tag);
    if (!can(s, adds))
        return no_such_pair(why, parent_tag, child_tag);
    if (s->list) {
        if (!parent_free(*s, c))
            return refuse(why, has_parent(c));
        return join(*s, p, c, why);
    }
    // A single link: the parent's link must be empty.
    if (u32 now = s->field(p); now != s->none)
        return refuse(why, node_text(parent_tag, p) + " already has a " + noun_of(child_tag) + " (" +
                               node_text(child_tag, now) + ")");
    set(s->field(p), c);
    return 1;
}

// The child end moved from old to new_child under the same parent p.
int change_child(u32 parent_tag, u32 p, u32 child_tag, u32 old_child, u32 new_child, std::string *why) {
    KEEP_SIZE_IDENTITIES;
    const LinkShape *s = shape_of(parent_tag, child_tag);
    if (!can(s, changes))
        return no_such_pair(why, parent_tag, child_tag);
    if (!held(*s, p, old_child))
        return already_changed(why, parent_tag, p, child_tag, old_child);
    if (!s->list) {
        if (s->field(p) == new_child)
            return already_linked(why, parent_tag, p, child_tag, new_child);
        set(s->field(p), new_child);
        return 1;
    }
    // The tests of adding: no child twice, no child taken from a parent, no loop.
    if (s->refusal) {
        if (std::string reason = s->refusal(p, new_child); !reason.empty())
            return refuse(why, reason);
    }
    if (s->unique_change && contains(s->list(p), new_child))
        return already_linked(why, parent_tag, p, child_tag, new_child);
    if (!parent_free(*s, new_child))
        return refuse(why, has_parent(new_child));
    if (!replace(*s, p, old_child, new_child))
        return already_changed(why, parent_tag, p, child_tag, old_child);
    return 1;
}

std::string cannot_move(u32 child_tag, u32 q_tag, u32 q, u32 p_tag, u32 p) {
    const std::string noun = noun_of(child_tag);
    const bool vowel = std::string_view("aeiou").find(noun[0]) != std::string_view::npos;
    return (vowel ? "an " : "a ") + noun + " link cannot move from " + node_text(q_tag, q) + " to " +
           node_text(p_tag, p);
}

// The parent end moved from q to p, the child c staying: c joins p as when adding and leaves q. A
// single link of p is overwritten (the graph drops the arc to the child it had), q's is cleared.
int move_parent(u32 p_tag, u32 p, u32 child_tag, u32 c, u32 q_tag, u32 q, std::string *why) {
    KEEP_SIZE_IDENTITIES;
    const LinkShape *to = shape_of(p_tag, child_tag), *from = shape_of(q_tag, child_tag);
    if (!can(to, adds))
        return refuse(why, cannot_move(child_tag, q_tag, q, p_tag, p) + ": " + pair_text(p_tag, child_tag));
    if (!can(from, removes) || !to->list != !from->list)
        return refuse(why, cannot_move(child_tag, q_tag, q, p_tag, p));
    if (!to->list) {
        set(from->field(q), from->none);
        set(to->field(p), c);
        return 1;
    }
    if (!parent_free(*to, c, from, q))
        return refuse(why, has_parent(c));
    if (!join(*to, p, c, why))
        return 0;
    leave(*from, q, c, to->names_parent ? p : NO_LINK);
    return 1;
}

// Deleting a link that is not in the tables changes nothing and counts as done. A single link is
// cleared only while it names this child: another value is a link the user did not point at.
int delete_link(u32 parent_tag, u32 p, u32 child_tag, u32 c, std::string *why) {
    KEEP_SIZE_IDENTITIES;
    const LinkShape *s = shape_of(parent_tag, child_tag);
    if (!can(s, removes))
        return s && s->fixed ? refuse(why, s->fixed) : no_such_pair(why, parent_tag, child_tag);
    if (s->list)
        leave(*s, p, c);
    else if (s->field(p) == c)
        set(s->field(p), s->none);
    return 1;
}

bool link_held(const End &p, const End &c) {
    const LinkShape *s = shape_of(p.tag, c.tag);
    return s && held(*s, p.index, c.index);
}

} // namespace

// ---------------------------------------------------------------- list operations

int add_scene_obj(u32 c, std::string *why) {
    return join(row(K::scene, K::obj), 0, c, why);
}

int add_obj_child(u32 p, u32 c, std::string *why) {
    return join(row(K::obj, K::obj), p, c, why);
}

int add_mat_tex(u32 m, u32 t, std::string *why) {
    return join(row(K::mat, K::tex), m, t, why);
}

int delete_scene_obj(u32 c) {
    leave(row(K::scene, K::obj), 0, c);
    return 1;
}

int delete_obj_child(u32 p, u32 c) {
    leave(row(K::obj, K::obj), p, c);
    return 1;
}

int delete_mat_tex(u32 m, u32 t) {
    leave(row(K::mat, K::tex), m, t);
    return 1;
}

namespace {

int clear_single(const LinkShape &s, u32 p) {
    set(s.field(p), s.none);
    return 1;
}

} // namespace

int delete_obj_shape(u32 o) {
    return clear_single(row(K::obj, K::shape), o);
}

int delete_obj_mat(u32 o) {
    return clear_single(row(K::obj, K::mat), o);
}

int delete_obj_anim(u32 o) {
    return clear_single(row(K::obj, K::anim), o);
}

int delete_shape_mat(u32 s) {
    return clear_single(row(K::shape, K::mat), s);
}

int delete_part_mat(u32 p) {
    return clear_single(row(K::part, K::mat), p);
}

int change_scene_obj(u32 old_obj, u32 new_obj) {
    return replace(row(K::scene, K::obj), 0, old_obj, new_obj) ? 1 : 0;
}

int change_scene_light(u32 old_light, u32 new_light) {
    return replace(row(K::scene, K::light), 0, old_light, new_light) ? 1 : 0;
}

int change_obj_child(u32 p, u32 old_child, u32 new_child) {
    return replace(row(K::obj, K::obj), p, old_child, new_child) ? 1 : 0;
}

int change_mat_tex(u32 m, u32 old_tex, u32 new_tex) {
    return replace(row(K::mat, K::tex), m, old_tex, new_tex) ? 1 : 0;
}

int isOnly1child(u32 parent_tag, u32 child_tag) {
    const LinkShape *s = shape_of(parent_tag, child_tag);
    return s && !s->list ? 1 : 0;
}

// ---------------------------------------------------------------- the rules by parent kind

int tavoAddLinkObj(u32 child_tag, u32 child, u32 parent, std::string *why) {
    return add_link(OBJ_TAG, parent, child_tag, child, why);
}

int tavoAddLinkShape(u32 child_tag, u32 child, u32 parent, std::string *why) {
    return add_link(SHAPE_TAG, parent, child_tag, child, why);
}

int tavoAddLinkPart(u32 child_tag, u32 child, u32 parent, std::string *why) {
    return add_link(PART_TAG, parent, child_tag, child, why);
}

int tavoModifyLinkScene(u32 child_tag, u32 new_child, u32 old_child, u32 parent, std::string *why) {
    return change_child(SCENE_HEADER_TAG, parent, child_tag, old_child, new_child, why);
}

int tavoModifyLinkObj(u32 child_tag, u32 new_child, u32 old_child, u32 parent, std::string *why) {
    return change_child(OBJ_TAG, parent, child_tag, old_child, new_child, why);
}

int tavoModifyLinkShape(u32 child_tag, u32 new_child, u32 old_child, u32 parent, std::string *why) {
    return change_child(SHAPE_TAG, parent, child_tag, old_child, new_child, why);
}

int tavoModifyLinkPart(u32 child_tag, u32 new_child, u32 old_child, u32 parent, std::string *why) {
    return change_child(PART_TAG, parent, child_tag, old_child, new_child, why);
}

int tavoModifyLinkMat(u32 child_tag, u32 new_child, u32 old_child, u32 parent, std::string *why) {
    return change_child(MAT_TAG, parent, child_tag, old_child, new_child, why);
}

int tavoModifyLinkSceneP(u32 child_tag, u32 child, u32 new_parent, u32 old_parent_tag, u32 old_parent,
                         std::string *why) {
    return move_parent(SCENE_HEADER_TAG, new_parent, child_tag, child, old_parent_tag, old_parent, why);
}

int tavoModifyLinkObjP(u32 child_tag, u32 child, u32 new_parent, u32 old_parent_tag, u32 old_parent,
                       std::string *why) {
    return move_parent(OBJ_TAG, new_parent, child_tag, child, old_parent_tag, old_parent, why);
}

int tavoModifyLinkShapeP(u32 child_tag, u32 child, u32 new_parent, u32 old_parent_tag, u32 old_parent,
                         std::string *why) {
    return move_parent(SHAPE_TAG, new_parent, child_tag, child, old_parent_tag, old_parent, why);
}

int tavoModifyLinkPartP(u32 child_tag, u32 child, u32 new_parent, u32 old_parent_tag, u32 old_parent,
                        std::string *why) {
    return move_parent(PART_TAG, new_parent, child_tag, child, old_parent_tag, old_parent, why);
}

int tavoModifyLinkMatP(u32 child_tag, u32 child, u32 new_parent, u32 old_parent_tag, u32 old_parent,
                       std::string *why) {
    return move_parent(MAT_TAG, new_parent, child_tag, child, old_parent_tag, old_parent, why);
}

int tavoDeleteLinkScene(u32 child_tag, u32 child, std::string *why) {
    return delete_link(SCENE_HEADER_TAG, 0, child_tag, child, why);
}

int tavoDeleteLinkObj(u32 parent, u32 child_tag, u32 child, std::string *why) {
    return delete_link(OBJ_TAG, parent, child_tag, child, why);
}

int tavoDeleteLinkShape(u32 parent, u32 child_tag, u32 child, std::string *why) {
    return delete_link(SHAPE_TAG, parent, child_tag, child, why);
}

int tavoDeleteLinkPart(u32 parent, u32 child_tag, u32 child, std::string *why) {
    return delete_link(PART_TAG, parent, child_tag, child, why);
}

int tavoDeleteLinkMat(u32 parent, u32 child_tag, u32 child, std::string *why) {
    return delete_link(MAT_TAG, parent, child_tag, child, why);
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
    return add_link(p.tag, p.index, c.tag, c.index, why);
}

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
    if (same_parent && !same_child && oc.tag == nc.tag && oc.index != nc.index) {
        if (nc.name == op.name)
            return refuse(why, "a link from " + op.name + " to itself");
        return change_child(op.tag, op.index, nc.tag, oc.index, nc.index, why);
    }
    if (!same_parent && same_child) {
        if (np.name == oc.name)
            return refuse(why, "a link from " + oc.name + " to itself");
        // Only a link the tables hold moves: clearing the old parent's field otherwise would drop a
        // link the user did not point at.
        if (!in_tables(op) || !link_held(op, oc))
            return already_changed(why, op.tag, op.index, oc.tag, oc.index);
        return move_parent(np.tag, np.index, oc.tag, oc.index, op.tag, op.index, why);
    }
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
    return delete_link(p.tag, p.index, c.tag, c.index, why);
}

bool link_in_tables(const char *parent, const char *child) {
    End p = decode(parent, nullptr);
    End c = decode(child, nullptr);
    return in_tables(p) && in_tables(c) && link_held(p, c);
}
