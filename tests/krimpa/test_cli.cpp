// The programs as a user runs them: names, messages, exit statuses and files left behind.
#include "krimpa/container.h"
#include "krimpa/decoder.h"
#include "krimpa/encoder.h"
#include "krimpa/file_io.h"
#include "krimpa/optimal_parse.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace krimpa;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs the built krimpa and unkrimpa programs as child processes and checks what a user would see:
// exit status, error text and the files in the directory. The fixture gives each test a fresh work
// directory, and run starts the program there and collects an Outcome. Its status is -1 if a
// signal ended the program and 127 if it could not be started. Expected containers come from the
// library's own compress and serialize functions, so these tests cover the programs around the
// coder, and the naming tests call the name functions directly.
struct Outcome {
    int status;
    std::string err;
};

// Runs a program in dir with its standard error captured. A file size limit makes writes fail
// the way a full disk does; a memory limit shows a program reading more than it needs.
Outcome run(const std::string &dir, std::vector<std::string> args, rlim_t file_size_limit = RLIM_INFINITY,
            rlim_t memory_limit = RLIM_INFINITY) {
    // Kept beside the work directory, so that listings of it do not show this file. The child
    // opens it after chdir, so dir has to be an absolute path.
    const std::string err_path = dir + "/../stderr.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        // The child leaves through _exit, which skips the exit handlers and buffered output copied
        // from the test program by fork.
        if (chdir(dir.c_str()) != 0 || !freopen(err_path.c_str(), "w", stderr))
            _exit(127);
        if (file_size_limit != RLIM_INFINITY) {
            // Passing the limit raises SIGXFSZ, which would kill the program. Ignored, it turns
            // into a failed write, and an ignored signal stays ignored across execv. The limit
            // holds for the captured error file too, so it has to leave room for the messages.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit lim{file_size_limit, file_size_limit};
            setrlimit(RLIMIT_FSIZE, &lim);
        }
        if (memory_limit != RLIM_INFINITY) {
            const rlimit lim{memory_limit, memory_limit};
            setrlimit(RLIMIT_AS, &lim);
        }
        // execv takes a null-terminated array of plain pointers. They point into args, which stays
        // alive until the program is replaced, and execv returns only if it fails.
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    // Waiting comes before reading, so the error text is complete.
    waitpid(pid, &status, 0);
    std::ifstream f(err_path);
    std::string err((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

Bytes read_file(const fs::path &p) {
    std::ifstream f(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void write_file(const fs::path &p, const Bytes &data) {
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char *>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Repeats a 21-character phrase, so it compresses well, and shifts its characters by 0, 1 or 2
// every 700 bytes, so the data is not one single run of matches.
Bytes sample(std::size_t n) {
    Bytes b;
    for (std::size_t i = 0; i < n; i++)
        b.push_back(static_cast<std::uint8_t>("sample data, sampled "[i % 21] + (i / 700) % 3));
    return b;
}

std::vector<std::string> listing(const fs::path &dir) {
    std::vector<std::string> names;
    for (const auto &e : fs::recursive_directory_iterator(dir))
        names.push_back(fs::relative(e.path(), dir).string());
    // Directory iteration has no fixed order; sorting lets two listings be compared directly.
    std::sort(names.begin(), names.end());
    return names;
}

class Cli : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directory(work_); }
    Outcome run_krimpa(std::vector<std::string> args, rlim_t limit = RLIM_INFINITY) {
        // The program path goes first because run passes argv[0] to execv, which does not search
        // PATH.
        args.insert(args.begin(), KRIMPA_BIN);
        return run(work_, args, limit);
    }
    Outcome run_unkrimpa(std::vector<std::string> args, rlim_t memory_limit = RLIM_INFINITY) {
        args.insert(args.begin(), UNKRIMPA_BIN);
        return run(work_, args, RLIM_INFINITY, memory_limit);
    }
    // Declared before root_ and work_, which are built from it: members are initialised in the
    // order of their declaration.
    sb::TempDir temp_{"krimpa-cli"};
    fs::path root_ = temp_.dir(), work_ = root_ / "work";
};

TEST(Naming, CompressedNameCutsFileNameAtFirstDot) {
    // Dots in directory names and dots that begin the file name do not count as the cut, so
    // .hidden keeps its whole name. A name already ending in .szp can map to itself, which the
    // program has to refuse.
    const std::pair<const char *, const char *> cases[] = {
        {"music.bin", "music.szp"},
        {"a.b.c", "a.szp"},
        {"dir.v2/song.bin", "dir.v2/song.szp"},
        {"dir.d/file.bin", "dir.d/file.szp"},
        {"noext", "noext.szp"},
        {"./music.bin", "./music.szp"},
        {"../music.bin", "../music.szp"},
        {"../../x/a.b", "../../x/a.szp"},
        {"./../dir.v2/song.bin", "./../dir.v2/song.szp"},
        {".//music.bin", ".//music.szp"},
        {"/abs/./x.y", "/abs/./x.szp"},
        {".hidden", ".hidden.szp"},
        {".music.bin", ".music.szp"},
        {"./.hidden", "./.hidden.szp"},
        {"dir/..x.y", "dir/..x.szp"},
        {"song.szp", "song.szp"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(compressed_name(in), out) << in;
}

TEST(Naming, DecompressedNameReplacesLastExtension) {
    // Unlike compression, this cuts at the last dot: a.b.szp keeps a.b. A leading dot is again
    // part of the name, and x.bin maps to itself.
    const std::pair<const char *, const char *> cases[] = {
        {"music.szp", "music.bin"},     {"a.b.szp", "a.b.bin"},     {"dir.v2/song", "dir.v2/song.bin"},
        {"./music.szp", "./music.bin"}, {".hidden", ".hidden.bin"}, {"noext", "noext.bin"},
        {"dir/x.bin", "dir/x.bin"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(decompressed_name(in), out) << in;
}

TEST_F(Cli, CompressesBesideTheInput) {
    const Bytes data = sample(5000);
    fs::create_directories(work_ / "dir.v2");
    write_file(work_ / "dir.v2" / "song.bin", data);
    // The path has dots in front and in the directory name, so a cut in the wrong place would put
    // the output elsewhere.
    const Outcome r = run_krimpa({"./dir.v2/song.bin"});
    const Bytes expected = serialize(compress_buffer(data.data(), data.size()));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "IN=5000 OUT=" + std::to_string(expected.size()) + "\n");
    EXPECT_EQ(read_file(work_ / "dir.v2" / "song.szp"), expected);
    // Written through a private temporary file, yet it ends up with a plain file's permissions.
    const mode_t mask = umask(0);
    // The mask can be read only by setting it, so it is put back at once.
    umask(mask);
    EXPECT_EQ(static_cast<mode_t>(fs::status(work_ / "dir.v2" / "song.szp").permissions()), 0666 & ~mask);
    EXPECT_EQ(listing(work_), (std::vector<std::string>{"dir.v2", "dir.v2/song.bin", "dir.v2/song.szp"}));
}

TEST_F(Cli, EmptyInputGivesHeaderOnly) {
    write_file(work_ / "empty.bin", {});
    const Outcome r = run_krimpa({"empty.bin"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "IN=0 OUT=16\n");
    // A container without data is the 16-byte header alone: the magic, size 0, and both area
    // offsets at 16, the end of the file.
    EXPECT_EQ(read_file(work_ / "empty.szp"),
              (Bytes{'Y', 'a', 'y', '0', 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 16}));
}

TEST_F(Cli, AcceptsLongPaths) {
    fs::path dir = work_;
    std::string rel;
    for (int i = 0; i < 6; i++) {
        // Each part stays well under the usual limit for one name, while the six together make 246
        // characters of path.
        const std::string part(40, static_cast<char>('a' + i));
        dir /= part;
        rel += part + "/";
    }
    fs::create_directories(dir);
    write_file(dir / "file.bin", sample(300));
    ASSERT_GT(rel.size(), 200u);
    EXPECT_EQ(run_krimpa({rel + "file.bin"}).status, 0);
    EXPECT_TRUE(fs::exists(dir / "file.szp"));
    // Decompression writes file.bin again and refuses to overwrite, so the original has to go
    // first.
    fs::remove(dir / "file.bin");
    EXPECT_EQ(run_unkrimpa({rel + "file.szp"}).status, 0);
    EXPECT_EQ(read_file(dir / "file.bin"), sample(300));
}

TEST_F(Cli, UsageWithoutFileName) {
    const Outcome r = run_krimpa({});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "krimpa [file]\n");
    EXPECT_EQ(run_unkrimpa({}).err, "unkrimpa [file]\n");
}

// Each failure prints one line, exits 1 and leaves no output (nor a temporary file).
TEST_F(Cli, FailuresLeaveNoOutput) {
    write_file(work_ / "big.bin", sample(20000));
    const std::string long_name(253, 'n'); // fine as an input, too long once ".szp" is added
    write_file(work_ / long_name, sample(10));
    // A directory can be opened but not read, so it gives the read error and not the open error.
    fs::create_directory(work_ / "folder");
    write_file(work_ / "same.szp", sample(10));
    // Sparse, so it costs no disk: one byte more than the container's 32-bit size field holds.
    write_file(work_ / "huge.bin", {});
    fs::resize_file(work_ / "huge.bin", std::uintmax_t{1} << 32);
    // This device never ends, so the program has to turn it down instead of reading on until
    // memory runs out.
    fs::create_symlink("/dev/zero", work_ / "zero.bin");
    // Taken once all inputs exist, so any name added by a failing run shows as a difference.
    const auto before = listing(work_);

    struct Case {
        const char *what;
        std::vector<std::string> args;
        rlim_t limit;
        std::string err;
    };
    // Both sample vectors are temporaries that live to the end of the full expression, so the
    // pointer is valid during compression. The size is needed because the sizes line is printed
    // before the write fails.
    const std::string big_out =
        std::to_string(serialize(compress_buffer(sample(20000).data(), 20000)).size());
    const Case cases[] = {
        {"missing input", {"missing.bin"}, RLIM_INFINITY, "FILE OPEN ERROR![missing.bin]\n"},
        {"unreadable input", {"folder"}, RLIM_INFINITY, "FILE READ ERROR![folder]\n"},
        {"output not creatable", {long_name}, RLIM_INFINITY, "FILE CREATE ERROR![" + long_name + ".szp]\n"},
        {"input too large", {"huge.bin"}, RLIM_INFINITY, "FILE TOO LARGE![huge.bin]\n"},
        {"a device without a size", {"zero.bin"}, RLIM_INFINITY, "FILE READ ERROR![zero.bin]\n"},
        {"output is input", {"same.szp"}, RLIM_INFINITY, "OUTPUT IS INPUT ERROR![same.szp]\n"},
        {"disk full", {"big.bin"}, 100, "IN=20000 OUT=" + big_out + "\nFILE WRITE ERROR![big.szp]\n"},
    };
    for (const auto &c : cases) {
        const Outcome r = run_krimpa(c.args, c.limit);
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
        EXPECT_EQ(listing(work_), before) << c.what;
    }
    // The refused run must not have truncated or replaced its own input.
    EXPECT_EQ(read_file(work_ / "same.szp"), sample(10));
}

// -best writes its own encoding under the same name, smaller here, and unkrimpa reads it back.
// Only a first argument is the option: after the name everything is ignored as before.
TEST_F(Cli, BestWritesTheSmallestEncodingUnderTheSameName) {
    // The index picks a single character from the middle string, not a word. The changing numbers
    // between repeated phrases give the two encoders different choices of matches.
    std::string words;
    for (int i = 0; words.size() < 20000; i++)
        words +=
            std::string("scene ") + "texture camera light "[i * 7 % 21] + "object " + std::to_string(i % 97);
    const Bytes data(words.begin(), words.end());
    write_file(work_ / "notes.txt", data);
    const Bytes best = serialize(compress_buffer_best(data.data(), data.size()));
    const Bytes plain = serialize(compress_buffer(data.data(), data.size()));
    // If both encodings had the same size, the checks below could not tell which encoder had run.
    ASSERT_LT(best.size(), plain.size());

    const Outcome r = run_krimpa({"-best", "notes.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "IN=" + std::to_string(data.size()) + " OUT=" + std::to_string(best.size()) + "\n");
    EXPECT_EQ(read_file(work_ / "notes.szp"), best);
    fs::remove(work_ / "notes.txt");
    EXPECT_EQ(run_unkrimpa({"notes.szp"}).status, 0);
    EXPECT_EQ(read_file(work_ / "notes.bin"), data);

    write_file(work_ / "again.txt", data);
    EXPECT_EQ(run_krimpa({"again.txt", "-best"}).status, 0);
    EXPECT_EQ(read_file(work_ / "again.szp"), plain);
    // The option uses up the only argument, so no file name is left and the usage line appears.
    const Outcome alone = run_krimpa({"-best"});
    EXPECT_EQ(alone.status, 1);
    EXPECT_EQ(alone.err, "krimpa [file]\n");
}

TEST_F(Cli, DecompressesAndRoundTrips) {
    const Bytes data = sample(9000);
    // The extension .raw is not stored: the result is named song.bin and so does not collide with
    // the input.
    write_file(work_ / "song.raw", data);
    ASSERT_EQ(run_krimpa({"song.raw"}).status, 0);
    const Outcome r = run_unkrimpa({"song.szp"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(work_ / "song.bin"), data);
}

TEST_F(Cli, DecompressionNeverOverwrites) {
    write_file(work_ / "song.raw", sample(100));
    ASSERT_EQ(run_krimpa({"song.raw"}).status, 0);
    // Put in place after compression and before decompression, with contents that no decompression
    // of the sample would give.
    write_file(work_ / "song.bin", {'k', 'e', 'e', 'p'});
    const Outcome r = run_unkrimpa({"song.szp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "FILE EXISTS![song.bin]\n");
    EXPECT_EQ(read_file(work_ / "song.bin"), (Bytes{'k', 'e', 'e', 'p'}));
}

// A pipe has no size but an end: it is read as a stream.
TEST_F(Cli, APipeIsReadAsAStream) {
    // More than the 65536 bytes a Linux pipe holds by default, so the data cannot arrive in a
    // single read.
    const Bytes data = sample(70000);
    ASSERT_EQ(mkfifo((work_ / "pipe").c_str(), 0600), 0);
    // Opening a pipe for writing blocks until a reader opens it, so the writer needs its own
    // thread while run waits for the program.
    std::thread writer([&] { write_file(work_ / "pipe", data); });
    const Outcome r = run_krimpa({"pipe"});
    writer.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(work_ / "pipe.szp"), serialize(compress_buffer(data.data(), data.size())));
}

// The header is checked before the rest is read: what is no container ends at its first bytes,
// whatever its size (here within a memory limit far below the file's size, except under the address
// sanitizer, which reserves more address space than any such limit leaves).
#if defined(__SANITIZE_ADDRESS__)
constexpr rlim_t kHeaderReadMemory = RLIM_INFINITY;
#else
// 256 MiB against files of 2 GiB: a program that loads the whole file first fails to get the
// memory and prints some other message.
constexpr rlim_t kHeaderReadMemory = rlim_t{256} << 20;
#endif
TEST_F(Cli, TheHeaderIsCheckedBeforeTheRestIsRead) {
    fs::create_symlink("/dev/zero", work_ / "zero.szp");
    write_file(work_ / "zeros.szp", {});
    fs::resize_file(work_ / "zeros.szp", std::uintmax_t{2} << 30);
    // The magic is right and the output size is 1, but the second area offset is 0xFFFFFFFF,
    // almost 4 GiB, past the end of the 2 GiB file. Growing the file afterwards keeps these 16
    // bytes.
    Bytes head = {'Y', 'a', 'y', '0', 0, 0, 0, 1, 0, 0, 0, 20, 0xFF, 0xFF, 0xFF, 0xFF};
    write_file(work_ / "beyond.szp", head);
    fs::resize_file(work_ / "beyond.szp", std::uintmax_t{2} << 30);
    const auto before = listing(work_);
    const std::pair<const char *, const char *> cases[] = {
        {"zero.szp", "FILE DAMAGED![zero.szp] no Yay0 magic\n"},
        {"zeros.szp", "FILE DAMAGED![zeros.szp] no Yay0 magic\n"},
        {"beyond.szp", "FILE DAMAGED![beyond.szp] area offsets out of order or beyond the file\n"},
    };
    for (const auto &[name, message] : cases) {
        const Outcome r = run_unkrimpa({name}, kHeaderReadMemory);
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(r.err, message);
    }
    EXPECT_EQ(listing(work_), before);
}

TEST_F(Cli, DamagedContainerIsRefused) {
    write_file(work_ / "song.raw", sample(3000));
    ASSERT_EQ(run_krimpa({"song.raw"}).status, 0);
    Bytes packed = read_file(work_ / "song.szp");
    // With the last byte gone the header still passes, and the damage appears only while decoding.
    // The listing check then shows that no partly decoded song.bin stays behind.
    packed.resize(packed.size() - 1);
    write_file(work_ / "song.szp", packed);
    const auto before = listing(work_);
    const Outcome r = run_unkrimpa({"song.szp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "FILE DAMAGED![song.szp] byte stream runs out\n");
    EXPECT_EQ(listing(work_), before);
}

} // namespace
