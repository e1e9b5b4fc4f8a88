// Reading the converter options file.
#include "tavo/options.h"
#include "tavo/options_internal.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

struct OptionKey {
    const char *key;
    char *field;
    std::size_t size;
    bool is_flag;
};

template <std::size_t N> OptionKey option(const char *key, char (&field)[N], bool is_flag) {
    return {key, field, N, is_flag};
}

void store(const OptionKey &k, std::string &line) {
    copy_opt_text(k.field, k.size, k.is_flag ? getopt_flag(line) : getopt_string(line));
}

// Keys of the first group are each looked for on every line; of the second group only the
// first key the line holds counts. Keys are found anywhere in the line, so a value that
// happens to contain a key sets that option too.
void apply_option_line(std::string &line) {
    const OptionKey each[] = {
        option("-header", ngops.headerfile, false),   option("-label", ngops.label, false),
        option("-scale", ngops.scale, false),         option("-tavoinfo", ngops.tavoinfo, false),
        option("-nocomdef", ngops.nocomdef, true),    option("-vtxshare", ngops.number_vertex, false),
        option("-vtxcache", ngops.cache_size, false), option("-strictflat", ngops.strictflat, true),
    };
    const OptionKey first_only[] = {
        option("-regmask", ngops.regmask, false),      option("-noalignpad", ngops.noalignpad, true),
        option("-nogeomclr", ngops.nogeomclr, true),   option("-outobj", ngops.outputobj, false),
        option("-outmask", ngops.outmask, false),      option("-preview", ngops.preview, false),
        option("-strictcidx", ngops.strictcidx, true), option("-vtxseg", ngops.vtxseg, false),
        option("-imgseg", ngops.imgseg, false),        option("-clutseg", ngops.clutseg, false),
    };
    for (const OptionKey &k : each)
        if (line.find(k.key) != std::string::npos)
            store(k, line);
    for (const OptionKey &k : first_only) {
        if (line.find(k.key) != std::string::npos) {
            store(k, line);
            break;
        }
    }
}

// Next white-space separated word, which may lie on a later line; the character after it
// stays unread. Only the first `keep` characters are kept.
std::string read_word(std::FILE *fp, std::size_t keep) {
    int c;
    while ((c = std::getc(fp)) != EOF && std::isspace(c)) {
    }
    std::string word;
    while (c != EOF && !std::isspace(c)) {
        if (word.size() < keep)
            word += static_cast<char>(c);
        c = std::getc(fp);
    }
    if (c != EOF)
        std::ungetc(c, fp);
    return word;
}

void skip_rest_of_line(std::FILE *fp) {
    int c;
    while ((c = std::getc(fp)) != EOF && c != '\n') {
    }
}

bool read_options(std::FILE *fp) {
    set_opt_field(ngops.dirname, read_word(fp, sizeof ngops.dirname));
    set_opt_field(ngops.outputfile, read_word(fp, sizeof ngops.outputfile));
    skip_rest_of_line(fp);

    // Lines are taken in pieces of at most 99 characters; the rest of a longer line is read
    // as a line of its own.
    char piece[100];
    while (std::fgets(piece, sizeof piece, fp) != nullptr) {
        std::string line(piece);
        apply_option_line(line);
    }
    return !std::ferror(fp);
}

} // namespace

void read_convert_options() {
    const std::string path = getcnvoptpath();
    if (read_convert_options_from(path))
        return;
    // A first run meets this: say what the file is and how to make one.
    if (!path.empty() && access(path.c_str(), F_OK) != 0 && errno == ENOENT)
        std::fprintf(stderr,
                     "The converter options file is missing. Create it with the converter's output folder and\n"
                     "output file name on its first two lines, for example:\n"
                     "    printf './\\nmodel.c\\n' > %s\n"
                     "(the other options can then be set in the editor, Ovi tool > Convert to Ovi DL).\n",
                     path.c_str());
    std::exit(-1);
}

bool read_convert_options_from(const std::string &path) {
    std::FILE *fp = path.empty() ? nullptr : std::fopen(path.c_str(), "r");
    if (fp == nullptr) {
        std::fprintf(stderr, "Can't read convert options. %s\n", path.c_str());
        return false;
    }
    bool ok = read_options(fp);
    std::fclose(fp);
    if (!ok) {
        std::fprintf(stderr, "Can't read convert options. %s\n", path.c_str());
        return false;
    }
    const TavobakeOpts &o = ngops;
    print_opt_values({o.dirname,  o.outputfile, o.headerfile,    o.label,      o.scale,
                      o.tavoinfo, o.nocomdef,   o.number_vertex, o.cache_size, o.strictflat,
                      o.regmask,  o.noalignpad, o.nogeomclr,     o.outputobj,  o.outmask,
                      o.preview,  o.strictcidx, o.vtxseg,        o.imgseg,     o.clutseg});
    return true;
}
