// tavoedit FILE [-o OUT] EDIT...: scripted edits of a scene file on the editor's own table operations.
// Edits apply in order; the scene is written only when every edit succeeded, so a batch is all or
// nothing.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files/usage.h"
#include "tavo/tavo.h"
#include "tools/tavoedit_edits.h"
#include "tools/tool_io.h"

namespace {

// One row of the edit table. The args count drives both the check before the read and the step to
// the next edit, so it must match the words the function reads: edit_relink uses args[0] to
// args[3], hence 4.
struct EditCommand {
    const char *word;
    int args; // words after the edit's name
    std::string (*run)(char *const *args);
};

constexpr EditCommand edit_commands[] = {
    {"rename", 2, edit_rename}, {"set", 3, edit_set},       {"link", 2, edit_link},
    {"unlink", 2, edit_unlink}, {"relink", 4, edit_relink},
};

const char usage_text[] = "usage: tavoedit FILE [-o OUT] EDIT...\n"
                          "  Applies the edits in order to the scene file FILE and writes the scene to OUT\n"
                          "  (default FILE). When an edit is refused nothing is written.\n"
                          "  EDIT is one of:\n"
                          "    rename NODE TEXT                        the record's name\n"
                          "    set NODE FIELD VALUE                    one field of the record\n"
                          "    link PARENT CHILD                       add a link\n"
                          "    unlink PARENT CHILD                     delete a link\n"
                          "    relink PARENT CHILD NEWPARENT NEWCHILD  move one end of a link\n"
                          "  NODE is a node name as the editor shows it (obj_3, scene_0).\n"
                          "  FIELD is a field name of the record (obj_pri, cam_fovy); an object's levels of\n"
                          "  detail are lod_distN and lod_linkN, N from 0 (set obj_5 lod_dist1 200).\n";

const EditCommand *find_edit(const char *word) {
    for (const EditCommand &c : edit_commands)
        if (std::strcmp(c.word, word) == 0)
            return &c;
    return nullptr;
}

// True when argv[from..argc) is a sequence of whole edits.
bool edits_well_formed(int argc, char **argv, int from) {
    // The loop has no step of its own: i jumps over a whole edit at the bottom, so it stands on an
    // edit's name at each turn.
    for (int i = from; i < argc;) {
        const EditCommand *c = find_edit(argv[i]);
        // The words left after the name are argc - i - 1. For "tavoedit f set obj_5 obj_pri" argc
        // is 5 and i is 2, which leaves 2 where set needs 3: missing arguments.
        if (!c || argc - i - 1 < c->args) {
            std::fprintf(stderr, "tavoedit: %s: %s\n", argv[i], c ? "missing arguments" : "unknown edit");
            return false;
        }
        i += 1 + c->args;
    }
    return true;
}

// Joins an edit's name and words with single spaces for the refusal message, such as "link scene_0
// obj_3"; quotes typed in the shell are not restored.
std::string edit_text(char *const *words, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i)
            text += ' ';
        text += words[i];
    }
    return text;
}

} // namespace

int main(int argc, char **argv) {
    if (cli::asks_for_version(argc, argv))
        return cli::version("tavoedit");
    if (cli::asks_for_help(argc, argv))
        return cli::usage(usage_text, true);
    if (argc < 3)
        return cli::usage(usage_text, false);
    const char *in = argv[1];
    const char *out = in;
    int first = 2;
    // The option is recognised only right after FILE; further on, "-o" would be looked up as an
    // edit and refused. Five words are the least that leave something after OUT.
    if (std::strcmp(argv[2], "-o") == 0) {
        if (argc < 5)
            return cli::usage(usage_text, false);
        out = argv[3];
        first = 4;
    }
    // The apply loop below relies on this pass: it uses find_edit's result without a null test and
    // hands each edit its words without counting them.
    if (!edits_well_formed(argc, argv, first))
        return cli::usage(usage_text, false);

    TavoError error;
    TavoReadOptions opt;
    opt.out = nullptr;
    opt.error = &error;
    opt.exit_on_fatal = false;
    if (tavoread(in, opt) != 0) {
        if (error.kind == TavoErrorKind::data) {
            std::fprintf(stderr, "tavoedit: %s: data error, reading stopped\n", in);
            // The shell sees -1 as status 255, which keeps a data error apart from the 1 of an
            // unreadable file or a refused edit.
            return -1;
        }
        std::fprintf(stderr, "tavoedit: %s: %s\n", in, read_failure(error).c_str());
        return 1;
    }

    for (int i = first; i < argc;) {
        const EditCommand *c = find_edit(argv[i]);
        // Edits get only their words and work on the tables tavoread filled, so each one sees the
        // changes of those before it.
        std::string reason = c->run(argv + i + 1);
        if (!reason.empty()) {
            std::fprintf(stderr, "tavoedit: %s: %s\n", edit_text(argv + i, 1 + c->args).c_str(),
                         reason.c_str());
            return 1;
        }
        i += 1 + c->args;
    }
    // The writer replaces OUT through a temporary file and a rename: a failed write leaves it as it was.
    if (tavowrite(out, TAVO_OWN_RULES, &error) != 0) {
        std::fprintf(stderr, "tavoedit: %s: %s\n", out, write_failure(error).c_str());
        return -1;
    }
    return 0;
}
