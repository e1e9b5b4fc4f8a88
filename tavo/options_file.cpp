// Reading and writing the converter options file.
#include "tavo/options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

// Keeps the converter options in the global ngops and moves them between it and a text file.
// Reading takes two words, dirname and outputfile, then searches each further line for option keys
// and copies the text it finds into fixed-size fields; a key the file lacks leaves its field as it
// was. Writing prints the same layout to a temporary file and renames it over the target, so the
// old file stays whole until the new one is complete.
TavobakeOpts ngops;
const char optionfile[] = ".tavocnvops";

namespace {

void strip_trailing_space(std::string &line) {
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
}

struct OptionKey {
    const char *key;
    char *field;
    std::size_t size;
    bool is_flag;
};

// Taking the field by array reference lets N come from its type, so the size cannot disagree with
// the field.
template <std::size_t N> OptionKey option(const char *key, char (&field)[N], bool is_flag) {
    return {key, field, N, is_flag};
}

// A flag field keeps the option's own text, such as -nocomdef, and a value field the text after
// the blank.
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
    // Table order decides, not position in the line: "-vtxseg -regmask" sets regmask alone.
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
        // Characters past keep are still consumed, or the tail of a long word would be read as the
        // next one.
        if (word.size() < keep)
            word += static_cast<char>(c);
        c = std::getc(fp);
    }
    // The newline after outputfile goes back so that skip_rest_of_line stops at it and not at the
    // end of the first option line.
    if (c != EOF)
        std::ungetc(c, fp);
    return word;
}

void skip_rest_of_line(std::FILE *fp) {
    int c;
    while ((c = std::getc(fp)) != EOF && c != '\n') {
    }
}

void print_values(std::initializer_list<const char *> values) {
    for (const char *v : values)
        std::printf("%s\n", v);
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
    // fgets returns null at end of file and on an error alike; ferror tells them apart.
    return !std::ferror(fp);
}

bool write_options(std::FILE *fp) {
    const TavobakeOpts &o = ngops;
    std::fprintf(fp, "%s\n%s\n", o.dirname, o.outputfile);
    std::fprintf(fp, "-header %s\n-label %s\n-scale %s\n-tavoinfo %s\n", o.headerfile, o.label, o.scale,
                 o.tavoinfo);
    // Flags are written as their stored text; an unset one leaves an empty line, which matches no
    // key when read back.
    std::fprintf(fp, "%s\n-vtxshare %s\n-vtxcache %s\n%s\n", o.nocomdef, o.number_vertex, o.cache_size,
                 o.strictflat);
    std::fprintf(fp, "-regmask %s\n%s\n-outobj %s\n%s\n", o.regmask, o.noalignpad, o.outputobj, o.nogeomclr);
    std::fprintf(fp, "-outmask %s\n-preview %s\n%s\n", o.outmask, o.preview, o.strictcidx);
    std::fprintf(fp, "-vtxseg %s\n-imgseg %s\n-clutseg %s\n", o.vtxseg, o.imgseg, o.clutseg);
    // Flushing here brings out errors of text still in the buffer, and lets the fsync that follows
    // cover it.
    return std::fflush(fp) == 0 && !std::ferror(fp);
}

// Writes go to the file a symbolic link points at, so a linked options file stays linked.
std::string write_target(const std::string &path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr)
        return resolved;
    return path;
}

// The new file keeps the old one's permissions; a first file gets the usual ones.
void set_new_file_mode(int fd, const std::string &target) {
    struct stat st;
    if (stat(target.c_str(), &st) == 0) {
        // mkstemp creates the file for its owner alone, so the old mode has to be copied over.
        fchmod(fd, st.st_mode & 07777);
        return;
    }
    // umask can only be read by setting it, so the old value goes back at once. A mask of 022
    // gives 0644.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

void report_write_failure(const std::string &path, int err) {
    std::fprintf(stderr, "Can't write convert options. %s: %s\n", path.c_str(), std::strerror(err));
}

} // namespace

// Cuts value to size - 1 characters: a field of 8 takes 7 and the terminator. size must be at
// least 1, or size - 1 wraps round.
void copy_opt_text(char *field, std::size_t size, std::string_view value) {
    std::size_t n = std::min(value.size(), size - 1);
    value.copy(field, n);
    field[n] = '\0';
}

// Trims line in place and returns all after its first blank: in "-scale 0.5" the blank is at 6, so
// the result starts at 7. An empty value, written as "-label ", loses its blank in the trim and
// gives an empty string.
std::string getopt_string(std::string &line) {
    strip_trailing_space(line);
    if (line.find('-') == std::string::npos)
        return {};
    std::size_t blank = line.find_first_of(" \t");
    if (blank == std::string::npos)
        return {};
    return line.substr(blank + 1);
}

std::string getopt_flag(std::string &line) {
    strip_trailing_space(line);
    std::size_t dash = line.find('-');
    if (dash == std::string::npos)
        return {};
    return line.substr(dash);
}

void read_convert_options() {
    if (!read_convert_options_from(getcnvoptpath()))
        std::exit(-1);
}

// A failed open leaves ngops untouched; after a read error it holds whatever was read so far, and
// no values are printed.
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
    print_values({o.dirname,  o.outputfile, o.headerfile,    o.label,      o.scale,
                  o.tavoinfo, o.nocomdef,   o.number_vertex, o.cache_size, o.strictflat,
                  o.regmask,  o.noalignpad, o.nogeomclr,     o.outputobj,  o.outmask,
                  o.preview,  o.strictcidx, o.vtxseg,        o.imgseg,     o.clutseg});
    return true;
}

bool write_convert_options() {
    return write_convert_options_to(getcnvoptpath());
}

bool write_convert_options_to(const std::string &path) {
    if (path.empty()) {
        std::fputs("Can't write convert options: no home directory to write them to.\n", stderr);
        return false;
    }
    std::string target = write_target(path);
    // The temporary file lies beside the target, since rename cannot cross file systems. mkstemp
    // replaces the X's in place.
    std::string temp = target + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        report_write_failure(target, errno);
        return false;
    }
    set_new_file_mode(fd, target);
    std::FILE *fp = fdopen(fd, "w");
    if (fp == nullptr) {
        report_write_failure(target, errno);
        close(fd);
        unlink(temp.c_str());
        return false;
    }

    const TavobakeOpts &o = ngops;
    print_values({o.dirname, o.outputfile, o.headerfile, o.label, o.scale, o.tavoinfo, o.nocomdef,
                  o.number_vertex, o.cache_size, o.strictflat, o.regmask, o.noalignpad, o.outputobj,
                  o.nogeomclr, o.outmask, o.preview});

    bool ok = write_options(fp) && fsync(fileno(fp)) == 0;
    // Saved before fclose can change errno.
    int err = errno;
    // fclose runs in either case; its error counts only if nothing failed earlier.
    if (std::fclose(fp) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        report_write_failure(target, err);
        unlink(temp.c_str());
    }
    return ok;
}
