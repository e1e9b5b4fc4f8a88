// Conversion options: the per-user options file of the scene converter and the converter's
// argument list (run with run_command).
#pragma once

#include "tavo/run_command.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Every field is a zero-terminated text; an empty text means "option not given".
// Flag fields hold either nothing or the flag's own text ("-nocomdef", ...).
struct TavobakeOpts {
    char dirname[256];
    char headerfile[32];
    char outputfile[32];
    char label[32];
    char scale[32];
    char tavoinfo[100];
    char nocomdef[16];
    char number_vertex[32];
    char cache_size[32];
    char strictflat[16];
    char noalignpad[16];
    char outputobj[256];
    char nogeomclr[16];
    char regmask[32];
    char outmask[32];
    char preview[32];
    char vtxseg[32];
    char imgseg[32];
    char clutseg[32];
    char strictcidx[32];
};

extern TavobakeOpts ngops;
extern const char optionfile[]; // ".tavocnvops", in the user's home directory

constexpr std::size_t cnvopt_path_max = 511;
constexpr std::size_t cnvopt_dir_max = 255;

// Copies `value` into a fixed field of `size` bytes, cut to the field's size minus one.
void copy_opt_text(char *field, std::size_t size, std::string_view value);
template <std::size_t N> void set_opt_field(char (&field)[N], std::string_view value) {
    copy_opt_text(field, N, value);
}

// Full path of the options file, empty when no home directory can be found (the file then
// counts as unreadable). Home is $HOME when it is set and not empty, else the home directory of
// the login name's password entry.
std::string getcnvoptpath();
// The same lookup for a given login name (null: no login name), so it can be exercised
// without depending on the session that runs it.
std::string getcnvoptpath_for(const char *login);

// Fills ngops from the options file; ends the program with status -1 when it cannot be read,
// telling how to create the file when there is none.
void read_convert_options();
// Fills ngops from `path`; prints the reason and returns false when it cannot be read.
bool read_convert_options_from(const std::string &path);

// Writes ngops to the options file through a temporary file renamed into place. On failure
// the old file stays as it was, a message goes to standard error and false is returned.
bool write_convert_options();
bool write_convert_options_to(const std::string &path);

// `dir`, a "/" unless `dir` is empty or already ends with one, then `fn`; at most 511 characters.
std::string set_abs_path(std::string_view dir, std::string_view fn);
// `fn` up to and including its last "/", or "./" when it has none; at most 255 characters.
std::string getdir(std::string_view fn);

// Both strip trailing white space from `line` in place first.
// getopt_string: the text after the first blank, provided the line holds a "-" at all.
std::string getopt_string(std::string &line);
// getopt_flag: the text from the first "-" to the end of the line.
std::string getopt_flag(std::string &line);

uint32_t maxminu32(uint32_t t, uint32_t max, uint32_t min);
float maxminf(float t, float max, float min);

// "./tavobake" in "../oviprev" followed by the option arguments of every non-empty field of
// ngops. The caller appends header, label, input and output arguments.
CommandLine cmd_tavobake();
