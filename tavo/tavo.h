// The scene file library: read a scene file into the tables (tavo/tables.h), check it, dump it; write
// the tables back out.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "tavo/dump_out.h"
#include "tavo/records.h"
#include "tavo/tables.h"

// ---------------------------------------------------------------- rules, options, errors

// Which layout rules a read or write applies. The default is the library's own rules; the older rules
// of the command-line check and rewrite tools are further flags of this value.
struct TavoRules {
    // The older tools' layout and dump rules: the header's blocks are neither read nor shown and its
    // block lengths count twice in the list-sum test; a list's own blocks lie right after its item size
    // table and are stepped over; no item block is read or stepped over, no block is dumped; the shape
    // table has one more guard; the texture image list is kept raw only; level-of-detail link lines
    // come before the child lines; the writer writes no extension block.
    bool older = false;
};
inline constexpr TavoRules TAVO_OWN_RULES{};

enum class TavoErrorKind {
    none,
    open,   // the file cannot be opened
    header, // the file header was rejected
    data,   // a fatal data error (tag, count beyond its list, read failure)
    write,  // the output file could not be written completely (open: not created)
};

struct TavoError {
    TavoErrorKind kind = TavoErrorKind::none;
    std::string message; // everything the read printed on its diagnostic stream
    // The system's reason (errno) when the file could not be opened or written, 0 when there is
    // none: carried here because errno itself is long overwritten when the caller reports it.
    int error = 0;
};

struct TavoReadOptions {
    TavoRules rules{};
    std::FILE *out = stdout; // the dump; nullptr reads without a dump
    std::FILE *links = nullptr; // the link lines alone, without their "@@@@ " marker (a link listing)
    std::FILE *err = stderr; // diagnostics; nullptr keeps them only in TavoError::message
    // A fatal data error ends the process with status -1 (the command-line programs). When false the
    // read returns -1 instead and the tables stay as they were (the editor, tests, fuzzers).
    bool exit_on_fatal = true;
    TavoError *error = nullptr; // filled with the outcome when given
};

// Reads a scene file into the process tables (tavo_tables). Returns 0 when the read completed (soft
// inconsistencies are warnings in the dump), -1 when the file cannot be opened, its header is
// rejected or (with exit_on_fatal false) a fatal data error occurs. On -1 the tables are unchanged.
int tavoread(const char *filename, const TavoReadOptions &opt = {});
// The same into a caller's tables, which are filled in place (complete only when 0 is returned).
int tavoread_tables(TavoTables &t, const char *filename, const TavoReadOptions &opt = {});

// ---------------------------------------------------------------- reader context

// Thrown by the fatal helpers; tavoread_tables catches it.
struct TavoFatal {};

// The state of one read: the tables being filled, the dump stream, and the bytes of the list being
// read. Every read from a list goes through the cursor below, which never reads past the list's bytes.
struct TavoReader {
    TavoReader(TavoTables &tables, const TavoReadOptions &opt, std::FILE *input, DumpOut &dump);

    TavoTables &t;
    TavoRules rules;
    DumpOut &out;
    std::FILE *err;
    std::string messages; // diagnostic text of this read
    std::FILE *fp;
    std::uint64_t file_length = 0; // real length, found by check_file_header

    // Prints a diagnostic on the error stream (and keeps it in messages).
    void error(const char *fmt, ...) __attribute__((format(printf, 2, 3)));
    // Ends the read as a fatal data error.
    [[noreturn]] void fatal();

    // Takes the next `size` bytes of the file as the current list (or the bytes handed to
    // replay_next). listname names the list in overrun messages.
    std::span<const std::uint8_t> begin_list(u32 size, const char *listname);
    // Releases the current list's bytes.
    void end_list();
    // The same, keeping what the tables do not describe: the whole list when its reading stopped
    // early (parsed false), else the bytes after the last one read.
    void end_list(UnreadBytes &keep, bool parsed);
    // The next begin_list takes these bytes instead of reading the file (a list read twice).
    void replay_next(std::span<const std::uint8_t> bytes) { replay_ = bytes; }
    // Reads the next `size` bytes of the file straight into a raw list copy.
    void read_raw(u32 size, RawList &dst, const char *listname);
    // Reads the next `size` bytes of the file into a buffer (file header blocks).
    void read_file_bytes(std::uint8_t *dst, std::size_t size);

    std::span<const std::uint8_t> list() const { return list_; }
    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return list_.size() - pos_; }
    const char *listname() const { return listname_; }

    // Guard: the current list must hold nbytes more; otherwise the overrun message naming the list
    // (as checkoverrun prints it) and a fatal error.
    void need(std::uint64_t nbytes);
    u32 word();
    // Fills the first nbytes of a word record (nbytes <= sizeof(T)).
    template <class T> void record(T &rec, std::size_t nbytes = sizeof(T));
    std::vector<u32> words(u32 n);
    std::vector<float> floats(u32 n);
    ExtBlock bytes(u32 n);
    void skip(std::uint64_t n);

private:
    void fill_words(void *dst, std::size_t nbytes);

    std::unique_ptr<std::uint8_t[]> scratch_; // the current list, not zero-filled first
    std::span<const std::uint8_t> list_;
    std::span<const std::uint8_t> replay_;
    std::size_t pos_ = 0;
    const char *listname_ = "";
};

template <class T> void TavoReader::record(T &rec, std::size_t nbytes) {
    static_assert(is_word_record<T>);
    fill_words(&rec, nbytes < sizeof(T) ? nbytes : sizeof(T));
}

// ---------------------------------------------------------------- shared helpers

// "---- name ----" and the first num/4 words of bufp (never more than bufp holds), six to a line.
void printlist(DumpOut &out, std::span<const std::uint8_t> bufp, u32 num, const char *listname);
// Fatal unless list / 4 >= num (num values of 4 bytes fit in a list of `list` bytes).
void checkoverrun(TavoReader &rd, u32 list, u32 num, const char *listname, std::span<const std::uint8_t> buf);
// Fatal unless list / size >= num: the guard before allocating num elements of `size` file bytes
// each. The caller then allocates its std::vector.
void safe_malloc(TavoReader &rd, u32 size, u32 list, u32 num, const char *listname,
                 std::span<const std::uint8_t> buf);
// Fatal unless the tag read equals the defined tag.
void checktag(TavoReader &rd, u32 tag_data, u32 tag_defined);
// "@@@@ src_si dst_di src_si dst_di", or with `src_label` in place of the third token.
void print_link(DumpOut &out, const char *src, u32 si, const char *dst, u32 di,
                const char *src_label = nullptr);

// ---------------------------------------------------------------- the twenty read steps, in file order

int read_file_header(TavoReader &rd);
int read_scene_list(TavoReader &rd);
int read_env_list(TavoReader &rd);
int read_cam_list(TavoReader &rd);
int read_light_list(TavoReader &rd);
int read_obj_list(TavoReader &rd);
int read_shape_list(TavoReader &rd);
int read_vtx_list(TavoReader &rd);
int read_tri_list(TavoReader &rd);
int read_color_list(TavoReader &rd);
int read_vector_list(TavoReader &rd);
int read_st_list(TavoReader &rd);
int read_part_list(TavoReader &rd);
int read_mat_list(TavoReader &rd);
int read_tex_list(TavoReader &rd);
int read_teximg_list(TavoReader &rd);
int read_anim_list(TavoReader &rd);
int read_coll_list(TavoReader &rd);
int read_switch_list(TavoReader &rd);
int read_name_list(TavoReader &rd);

// Check functions: `size` is the list's byte size from the file header.
int check_file_header(TavoReader &rd);
int check_scene_list(TavoReader &rd, u32 size);
int check_env_list(TavoReader &rd, u32 size);
int check_cam_list(TavoReader &rd, u32 size);
int check_light_list(TavoReader &rd, u32 size);
int check_obj_list(TavoReader &rd, u32 size);
int check_shape_list(TavoReader &rd, u32 size);
int check_part_list(TavoReader &rd, u32 size);
int check_mat_list(TavoReader &rd, u32 size);
int check_tex_list(TavoReader &rd, u32 size);
int check_teximg_list(TavoReader &rd, u32 size);
int check_anim_list(TavoReader &rd, u32 size);
int check_name_list(TavoReader &rd, u32 size);

// ---------------------------------------------------------------- writer

struct TavoWriter {
    std::FILE *fp = nullptr;
    const TavoTables *t = &tavo_tables;
    TavoRules rules{};
    bool failed = false; // a write failed
};

// Writes the process tables to filename. Returns 0 when the file was written and closed completely;
// `error`, when given, receives the outcome with the system's reason.
int tavowrite(const char *filename, const TavoRules &rules = {}, TavoError *error = nullptr);

void write_file_header(TavoWriter &w);
void write_scene_list(TavoWriter &w);
void write_env_list(TavoWriter &w);
void write_cam_list(TavoWriter &w);
void write_light_list(TavoWriter &w);
void write_obj_list(TavoWriter &w);
void write_shape_list(TavoWriter &w);
void write_vtx_list(TavoWriter &w);
void write_tri_list(TavoWriter &w);
void write_color_list(TavoWriter &w);
void write_vector_list(TavoWriter &w);
void write_st_list(TavoWriter &w);
void write_part_list(TavoWriter &w);
void write_mat_list(TavoWriter &w);
void write_tex_list(TavoWriter &w);
void write_teximg_list(TavoWriter &w);
void write_anim_list(TavoWriter &w);
void write_coll_list(TavoWriter &w);
void write_switch_list(TavoWriter &w);
void write_name_list(TavoWriter &w);
