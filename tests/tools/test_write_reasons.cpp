// Every scene program that writes a scene names the system's reason when it cannot: a folder, a
// full device and a write-protected file are told apart, after the library's own message.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/tools/tool_run.h"

namespace {

TEST(WriteReasons, EveryWriterNamesTheSystemsReason) {
    ScratchDir dir;
    // When the test runs as root, the programs run as user 65534, so the folder is opened to
    // everyone. A closed folder could answer every target with "Permission denied" and hide the
    // reason being tested.
    chmod(dir.dir().c_str(), 0777);
    sb::SceneBuilder b;
    b.addEnv();
    const std::string in = dir.write("in.tavo", b.build());
    chmod(in.c_str(), 0644);
    const std::string example = dir.write("example.tavo", read_file("examples/scene.tavo"));
    chmod(example.c_str(), 0644);
    const std::string folder = dir.path("folder");
    mkdir(folder.c_str(), 0777);
    const std::string locked = dir.write("locked.tavo", {'o', 'l', 'd'});
    // Mode 0444 refuses writing, but root would override it, so the writers below go through
    // run_tool_unprivileged.
    chmod(locked.c_str(), 0444);

    struct Writer {
        const char *program;
        std::vector<std::string> args; // the output name follows them, then `edits`
        std::vector<std::string> edits;
    };
    const Writer writers[] = {
        {"tavodump", {in}, {}},
        {"tavorewrite", {in}, {}},
        {"tavoedit", {example, "-o"}, {"set", "obj_5", "lod_dist1", "200"}},
    };
    struct Target {
        std::string out;
        const char *library; // the library's own first line
        const char *reason;
    };
    // /dev/full opens normally and fails only when bytes are written, hence the one "Write Error"
    // among the "Open Error" lines.
    const Target targets[] = {
        {folder, "Output File Open Error\n", "Is a directory"},
        {"/dev/full", "Output File Write Error\n", "No space left on device"},
        {locked, "Output File Open Error\n", "Permission denied"},
        {dir.path("no/such/out.tavo"), "Output File Open Error\n", "No such file or directory"},
    };
    for (const Writer &w : writers) {
        for (const Target &t : targets) {
            SCOPED_TRACE(std::string(w.program) + " " + t.out);
            // For tavoedit this gives: example.tavo -o OUT set obj_5 lod_dist1 200.
            std::vector<std::string> args = w.args;
            args.push_back(t.out);
            args.insert(args.end(), w.edits.begin(), w.edits.end());
            const ToolResult r = run_tool_unprivileged(w.program, args);
            // The skip leaves the whole test at once, so neither the remaining pairs nor the check
            // after the loops run.
            if (r.status == kNotRunUnprivileged)
                GTEST_SKIP() << r.err;
            EXPECT_EQ(r.status, 255);
            // The whole of standard error is compared, so an extra line or a changed order fails
            // too.
            EXPECT_EQ(r.err, std::string(t.library) + w.program + ": " + t.out +
                                 ": the scene could not be written: " + t.reason + "\n");
        }
    }
    // The folder is writable by everyone, so a writer could still delete and recreate the locked
    // file; the old bytes show that none did, nor truncated it.
    EXPECT_EQ(read_file(locked), (sb::Bytes{'o', 'l', 'd'}));
}

TEST(WriteReasons, AFileThatCannotBeOpenedIsNamedWithTheReason) {
    ScratchDir dir;
    for (const char *program : {"tavodump", "tavocheck", "tavoedit"}) {
        std::vector<std::string> args{dir.path("missing.tavo")};
        if (std::string(program) == "tavoedit")
            args.insert(args.end(), {"set", "obj_5", "lod_dist1", "200"});
        const ToolResult r = run_tool(program, args);
        // Only this line is searched for, so other text around it is accepted.
        EXPECT_NE(r.err.find(std::string(program) + ": " + dir.path("missing.tavo") +
                             ": cannot open the file: No such file or directory\n"),
                  std::string::npos)
            << r.err;
    }
}

} // namespace
