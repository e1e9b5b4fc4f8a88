// The editor's model code that needs no display: node names and the link listing.
#include <gtest/gtest.h>

#include "editor/link_list.h"
#include "tavo/edit/node_name.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// One row of the table: a node name, the two numbers decoded from it and the text printed on the
// way. The trace is the output of both calls joined in call order, so it holds only while the tag
// is asked for before the index.
struct NameCase {
    const char *name;
    std::uint32_t tag;
    std::uint32_t index;
    const char *trace; // what tagofnd and indexofnd print together
};

TEST(NodeName, DecodesKindTagAndIndex) {
    // The odd rows fix the edge cases. An unlisted kind such as lod, or a name without an
    // underscore, has tag 0. The index stops at the first non-digit, so 2x gives 2 and 1_2 gives
    // 1, while the trace keeps the whole tail. A missing number gives 0, and a long kind is
    // printed cut to nine characters.
    const NameCase cases[] = {
        {"scene_0", 0x10000, 0, "scene \n0\n"},
        {"tex_15", 0xb0100, 15, "tex \n15\n"},
        {"lod_3", 0, 3, "lod \n3\n"},
        {"plain", 0, 0, "plain \n\n"},
        {"obj_12", 0x20100, 12, "obj \n12\n"},
        {"env_7", 0x100100, 7, "env \n7\n"},
        {"light_2x", 0xf0100, 2, "light \n2x\n"},
        {"mat_", 0xa0100, 0, "mat \n\n"},
        {"verylongword_1", 0, 1, "verylongw \n1\n"},
        {"shape_1_2", 0x30100, 1, "shape \n1_2\n"},
    };
    for (const NameCase &c : cases) {
        testing::internal::CaptureStdout();
        std::uint32_t tag = tagofnd(c.name);
        std::uint32_t index = indexofnd(c.name);
        std::string trace = testing::internal::GetCapturedStdout();
        EXPECT_EQ(tag, c.tag) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
        EXPECT_EQ(trace, c.trace) << c.name;
    }
}

// Lets the reader run on a string through an in-memory stream. The cast is harmless because mode
// "r" never writes to the buffer. The stream is closed here, after the reader has returned.
std::vector<LinkLine> linesOf(const std::string &text) {
    std::FILE *fp = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
    std::vector<LinkLine> lines = read_link_lines(fp);
    std::fclose(fp);
    return lines;
}

TEST(LinkListing, ReadsFourTokensAtATimeAndStopsAtAShortLine) {
    // Fourteen tokens make three records: the third is obj_1 mat_0 obj_9 shape_9, and the two
    // tokens left over are dropped.
    auto lines = linesOf("scene_0 obj_2 scene_0 obj_2\nobj_0\tshape_1 obj_0 shape_1\nobj_1 mat_0\n"
                         "obj_9 shape_9 obj_9 shape_9\n");
    ASSERT_EQ(lines.size(), 3u); // the short line's tokens run into the next line's
    EXPECT_EQ(lines[0].parent, "scene_0");
    EXPECT_EQ(lines[1].child, "shape_1");
    EXPECT_EQ(lines[1].childLabel, "shape_1");
    EXPECT_EQ(lines[2].parent, "obj_1");
    EXPECT_EQ(lines[2].parentLabel, "obj_9");
    EXPECT_TRUE(linesOf("a b c").empty());
}

TEST(LinkListing, CutsLongTokens) {
    // The 1500 characters split into tokens of 999 and 501, so the rest of the name becomes the
    // child and d is left over.
    std::string longName(1500, 'x');
    auto lines = linesOf(longName + " b c d\n");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].parent.size(), 999u);
}

// The listing is cut into tokens as scanf's "%999s" cuts it, whatever the blanks and lengths.
TEST(LinkListing, CutsTheTextAsScanfWould) {
    auto scanned = [](const std::string &text) {
        std::vector<LinkLine> lines;
        std::FILE *fp = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
        // 999 characters and the terminating null fill each buffer exactly.
        char a[1000], b[1000], c[1000], d[1000];
        while (std::fscanf(fp, "%999s %999s %999s %999s", a, b, c, d) == 4)
            lines.push_back({a, b, c, d});
        std::fclose(fp);
        return lines;
    };
    // Long enough that the reader's buffer ends inside a token, a long one and ordinary ones.
    std::string large;
    while (large.size() < 65530)
        large += "obj_" + std::to_string(large.size()) + " shape_1 obj_1\tshape_1\n";
    // The run of 1200 splits into 999 and 201, making five tokens of this line. Every later record
    // is therefore shifted by one token, and the last token of the text is dropped.
    large += std::string(1200, 'w') + " x y z\n";
    while (large.size() < 140000)
        large += "mat_" + std::to_string(large.size()) + "  tex_2 mat_2 tex_2\r\n";
    // 999 characters fit one token, 1000 give 999 and 1, and 2500 give 999, 999 and 502, which
    // with q make one full record.
    const std::string texts[] = {
        large,
        "",
        "   \n\t",
        "a b c d",
        "  a\tb\r\nc\v\fd  \n\n e f g h\n",
        std::string(999, 'p') + " q r s\n",
        std::string(1000, 'p') + " q r s\n",
        std::string(2500, 'p') + " q\n",
        "a b c d e f g",
    };
    for (const std::string &text : texts) {
        std::vector<LinkLine> got = linesOf(text), want = scanned(text);
        // Stops the test on a mismatch, since the loop below indexes both lists by the size of
        // one.
        ASSERT_EQ(got.size(), want.size()) << text.substr(0, 40);
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].parent, want[i].parent);
            EXPECT_EQ(got[i].child, want[i].child);
            EXPECT_EQ(got[i].parentLabel, want[i].parentLabel);
            EXPECT_EQ(got[i].childLabel, want[i].childLabel);
        }
    }
}

std::string contents(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LinkListing, RunsTheProgramWithThePathAsOneArgumentIntoAPrivateFile) {
    // A shell would expand the substitutions and strip the quotes, so getting this exact text back
    // from echo shows that none interpreted it.
    const char *path = "a scene; $(touch /tmp/editor-pwned) `x` 'q'.tavo";
    LinkListFile file;
    ASSERT_TRUE(file.run("echo", path));
    std::string first = file.path();
    EXPECT_EQ(contents(first), std::string(path) + "\n");
    struct stat st {};
    ASSERT_EQ(stat(first.c_str(), &st), 0);
    // The mask keeps the group and other bits: mode 0600 passes, 0644 leaves 044 and fails.
    EXPECT_EQ(st.st_mode & 0077, 0u);

    ASSERT_TRUE(file.run("echo", "second"));
    EXPECT_NE(access(first.c_str(), F_OK), 0) << "the previous output is removed";
    std::string second = file.path();
    file.remove();
    EXPECT_NE(access(second.c_str(), F_OK), 0);
}

// A listing that could not be started, or stopped with a failure, may be cut short: none is
// kept, and the reason can be told to the user.
TEST(LinkListing, AProgramThatCannotRunOrFailsGivesNoListing) {
    struct Case {
        const char *program;
        const char *reason;
    };
    const Case cases[] = {
        {"/nonexistent/tavolinks", "No such file or directory"},
        {"false", "exited with status 1"},
    };
    for (const Case &c : cases) {
        LinkListFile file;
        // A successful run comes first, so that there is an earlier listing for the failing run to
        // remove.
        ASSERT_TRUE(file.run("echo", "x.tavo"));
        std::string earlier = file.path();
        EXPECT_FALSE(file.run(c.program, "x.tavo")) << c.program;
        EXPECT_TRUE(file.path().empty()) << c.program;
        EXPECT_NE(access(earlier.c_str(), F_OK), 0) << c.program << ": the earlier listing is gone too";
        EXPECT_EQ(file.reason(), c.reason);
    }
    LinkListFile file;
    ASSERT_TRUE(file.run("echo", "x.tavo"));
    EXPECT_EQ(file.reason(), "");
}

} // namespace
