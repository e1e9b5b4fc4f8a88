// The tavodump program: its output is the reader's dump, and its exit status tells what happened.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "tests/support/full_scene.h"
#include "tests/support/scene_builder.h"
#include "tests/tavo/tavo_test_util.h"

using namespace tavotest;

namespace {

// Programs land beside the test programs.
std::string tavodump_path() {
    // The link names the running test program, so the result does not depend on the current
    // folder.
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tavodump").string();
}

// A status of -2 remains when popen fails and -1 means the program did not exit normally; neither
// can be mistaken for a real exit status of 0 to 255.
struct Result {
    int status = -2;
    std::string out;
};

// A shell splits args at blanks, which is how "a b c" becomes three arguments.
Result run(const std::string &args) {
    Result r;
    std::string cmd = tavodump_path() + " " + args + " 2>/dev/null";
    std::FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    std::size_t n;
    // Reading to the end before pclose keeps the program from blocking on a full pipe.
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

class Tavodump : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(tavodump_path()))
            GTEST_SKIP() << "tavodump not built";
    }
};

TEST_F(Tavodump, PrintsTheReadersDump) {
    sb::SceneBuilder b;
    sb::describeFullScene(b);
    sb::Bytes f = b.build();
    TempFile file(f);
    Result r = run(file.path());
    EXPECT_EQ(r.status, 0);
    // The same bytes are read inside the test process, and both dumps must match exactly.
    EXPECT_EQ(r.out, read_bytes(f).out);
}

TEST_F(Tavodump, ExitStatus) {
    sb::SceneBuilder b;
    sb::Bytes good = b.build();
    sb::Bytes rejected = good;
    sb::put32(rejected, sb::FH::header_tag, 1);
    // The builder is reused, so only the bytes built after this line contain the environment with
    // the bad tag; good and rejected were taken before.
    b.addEnv().set(sb::EnvF::env_tag, 3);
    sb::Bytes fatal = b.build();
    TempFile good_file(good), rejected_file(rejected), fatal_file(fatal);

    EXPECT_EQ(run("").status, 2);
    EXPECT_EQ(run("a b c").status, 2);
    EXPECT_EQ(run("/nonexistent/scene.tavo").status, 1);
    Result r = run(rejected_file.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // 255 is what a parent sees of an exit status of -1, since only the low eight bits survive.
    EXPECT_EQ(run(fatal_file.path()).status, 255);
    EXPECT_EQ(run(good_file.path()).status, 0);
}

TEST_F(Tavodump, WriteErrorOnStandardOutputFails) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    sb::SceneBuilder b;
    TempFile file(b.build());
    // Writes to /dev/full fail with "no space left", and with buffered output that may surface
    // only at a flush.
    std::string cmd = tavodump_path() + " " + file.path() + " >/dev/full 2>/dev/null";
    int st = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 1);
}

} // namespace
