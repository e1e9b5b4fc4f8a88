/*
 * Starts the built programs for tests, collects what they print and how they end, and supplies
 * files and a sample scene to work on. Both runners point the program's standard streams at files
 * in a scratch folder of their own, start it, and leave the rest to wait_for. The results are
 * copied into the ToolResult before that folder goes out of scope. The unprivileged runner differs
 * only for root, where it forks by hand to change user before the program starts.
 */
#include "tests/tools/tool_run.h"

#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

std::string slurp_text(const fs::path &path) {
    // A file that cannot be opened reads as an empty string, not as an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program's argument vector: its path, then the arguments, then the null end.
std::vector<char *> argv_of(const std::string &exe, const std::vector<std::string> &args) {
    // The pointers borrow the characters of exe and args, so both must stay alive and unchanged
    // until the program has started.
    std::vector<char *> argv{const_cast<char *>(exe.c_str())};
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Waits for the program and gathers what it wrote into the two files and how it ended.
ToolResult wait_for(pid_t pid, const std::string &out_path, const std::string &err_path) {
    int wstatus = 0;
    // Waiting comes first because the two files are complete only once the program has ended.
    waitpid(pid, &wstatus, 0);
    ToolResult r;
    r.out = slurp_text(out_path);
    r.err = slurp_text(err_path);
    // A program killed by a signal has no exit status and is given -1, which no normal exit can
    // produce.
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return r;
}

} // namespace

std::string ScratchDir::write(const std::string &name, const sb::Bytes &bytes) const {
    std::string p = path(name);
    // The unnamed stream is destroyed at the end of this statement, so the bytes are flushed and
    // the file closed before the path is handed out.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    return p;
}

sb::Bytes read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return sb::Bytes(std::istreambuf_iterator<char>(in), {});
}

// Output goes to files rather than pipes, so a large dump can never block the program.
ToolResult run_tool(const std::string &program, const std::vector<std::string> &args) {
    ScratchDir io;
    const std::string out_path = io.path("out"), err_path = io.path("err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A program that reads standard input meets its end at once instead of waiting on the
    // terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string exe = std::string(TOOLS_BIN) + "/" + program;
    std::vector<char *> argv = argv_of(exe, args);
    pid_t pid;
    // posix_spawn returns the error number itself; pid holds a value only when that is 0, so rc is
    // checked before waiting.
    int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start " + exe);
    ToolResult r = wait_for(pid, out_path, err_path);
    return r;
}

ToolResult run_tool_unprivileged(const std::string &program, const std::vector<std::string> &args) {
    if (geteuid() != 0)
        return run_tool(program, args);
    ScratchDir io;
    chmod(io.dir().c_str(), 0777);
    const std::string out_path = io.path("out"), err_path = io.path("err");
    const std::string exe = std::string(TOOLS_BIN) + "/" + program;
    // Built before the fork, so the child has only system calls left to make before execv.
    std::vector<char *> argv = argv_of(exe, args);
    const pid_t pid = fork();
    if (pid == 0) {
        // Opened while still root: the descriptors keep working after the change of user, although
        // mode 0600 would refuse that user a fresh open.
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(126);
        // The groups go first, since after setuid the process may no longer change them. access
        // checks the real user, which setuid has changed as well, so it tells whether the new user
        // can reach the program.
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0 ||
            access(exe.c_str(), X_OK) != 0)
            _exit(125);
        execv(exe.c_str(), argv.data());
        // Reached only when execv fails, as a successful call does not return.
        _exit(127);
    }
    ToolResult r = wait_for(pid, out_path, err_path);
    // 125 is how the child reports that the change of user failed, so a program run this way must
    // not use it as an exit status of its own.
    if (r.status == 125) {
        r.status = kNotRunUnprivileged;
        r.err = "the test cannot give up its right to override permissions here (no user nobody, or the "
                "build folder is closed to it)";
    }
    return r;
}

std::vector<std::string> lines_starting(const std::string &text, const std::string &prefix) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A line shorter than the prefix does not match, an empty prefix matches every line, and a
    // last line without a line end still counts.
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line);
    return lines;
}

void describe_scene_without_blocks(sb::SceneBuilder &b) {
    b.scene().name("world").objLink(0).envLink(0).camLink(0).lightLink(0);
    b.addEnv().name("sky").fog(1, 0x808080ff, 10, 100);
    b.addCamera().name("eye").perspective(45, 1.33f, 1).objects(1, 0, sb::kNone);
    b.addLight(0).ambient(0.1f, 0.1f, 0.1f).directional(1, 1, 1, 0, -1, 0);
    // Links are positions in the lists, so the order of the calls matters: the levels of detail
    // name objects 1 and 2 ("near", "far"), and child 3 is "leaf", which names 0 as its parent.
    b.addObject().name("root").shapeLink(0).matLink(0).animLink(0).lod(10, 1).lod(20, 2).child(3);
    b.addObject().name("near");
    b.addObject().name("far");
    b.addObject().name("leaf").parent(0).shapeLink(0);
    b.addShape().name("cube").matLink(0).partLink(0).partLink(1);
    b.addPart().matIndex(0).tris(0, 6);
    b.addPart();
    b.addMaterial().name("paint").tex(0).tex(1);
    b.addTexture().still(16, 16, 16, 16, 0, 0, 0);
    b.addTexture().animated(16, 16).scaleKey(0, 8, 8).imageKey(0, 0).imageKey(4, 1);
    b.addTexImage(sb::Bytes(512, 0x55));
    b.addTexImage(sb::Bytes(33, 0x66));
    b.addAnimGroup(2).frame({}).frame({});
    b.addAnimGroup(3).key(0, 1, 0, {});
    b.addAnimGroup(4).billboard(0, 1);
    b.addAnimGroup(1);
    uint32_t v = b.addVertexGroup(sb::kNone, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    uint32_t s = b.addStGroup({0, 0, 1, 0, 0, 1});
    b.addColorGroup(false, {1, 0, 0, 1});
    b.addNormalGroup(true, {0, 0, 1});
    b.addTriangleGroup(sb::kNone, v, s, {sb::Triangle{{0, 1, 2}, {0, 1, 2}}});
    b.raw(sb::ListKind::Switch).bytes(sb::Bytes(16, 9));
}
