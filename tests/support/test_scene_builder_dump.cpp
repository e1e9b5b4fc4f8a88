// The scene library's dump program reads what the builder makes without a single warning: the
// builder and the reader agree on the layout.
#include "tests/support/full_scene.h"
#include "tests/support/temp_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct DumpResult {
    int status;
    std::string out;
};

DumpResult dump(const std::string &path) {
    std::string cmd = std::string(TAVODUMP) + " '" + path + "' 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    DumpResult r{-1, ""};
    if (!p)
        return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

TEST(SceneBuilderDump, FullSceneReadsWithoutWarnings) {
    sb::SceneBuilder b;
    sb::describeFullScene(b);
    sb::TempFile file(b.build());
    DumpResult r = dump(file.path());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("Warning!!"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out;
    // The dump reaches the last list.
    EXPECT_NE(r.out.find("---- NameList ----"), std::string::npos);
}

} // namespace
