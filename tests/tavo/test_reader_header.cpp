// The file header: its rejections with their exact messages, its dump, and what a rejected or
// unopenable file leaves behind.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/scene_builder.h"
#include "tests/tavo/tavo_test_util.h"

using namespace tavotest;
using sb::FH;

namespace {

// Checks the header stage of the reader by taking the smallest file used here, 100 bytes of header
// and a 44-byte scene list, and changing a few words of it. read_bytes runs the reader on the
// bytes and returns the result code, the printed texts and the error record together. Rejections
// are table-driven: each entry pairs a function that spoils the bytes with the exact message it
// must cause. The remaining tests cover accepted versions, the dump, extension blocks and the
// state a refused file leaves.
sb::Bytes scene_only() {
    sb::SceneBuilder b;
    return b.build();
}

struct Rejection {
    const char *name;
    std::function<void(sb::Bytes &)> spoil;
    const char *err;
};

class HeaderRejection : public ::testing::TestWithParam<Rejection> {};

TEST_P(HeaderRejection, PrintsItsMessageAndReadsNothing) {
    sb::Bytes f = scene_only(); // 144 bytes: header and scene list
    GetParam().spoil(f);
    ReadRun run = read_bytes(f);
    EXPECT_EQ(run.rc, -1);
    EXPECT_EQ(run.err, GetParam().err);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.error.kind, TavoErrorKind::header);
    // The error record carries the same text as the error stream, line ends included.
    EXPECT_EQ(run.error.message, GetParam().err);
}

// The messages also show an order of checks. An empty file fails on its version, taken as 0, while
// one cut to 60 bytes still has its version and fails on its size against the 144 recorded in the
// header. A new entry has to keep the earlier checks satisfied to reach the one it is meant for.
INSTANTIATE_TEST_SUITE_P(
    Messages, HeaderRejection,
    ::testing::Values(
        Rejection{"Version0101", [](sb::Bytes &f) { sb::put32(f, FH::version, 0x00010101); },
                  "   10101\nUnknown version number.\n"},
        Rejection{"Version0099", [](sb::Bytes &f) { sb::put32(f, FH::version, 0x0099); },
                  "      99\nUnknown version number.\n"},
        Rejection{"OneByteExtra", [](sb::Bytes &f) { f.push_back(0); },
                  "file size 145 144\nData file size is incorrect - extra data.\n"},
        Rejection{"MissingData", [](sb::Bytes &f) { f.resize(140); },
                  "file size 140 144\nData file size is incorrect - missing data.\n"},
        Rejection{"HeaderSize",
                  [](sb::Bytes &f) {
                      // 104 + 40 is still 144, so the sum of the parts agrees with the file size
                      // and only the check of the header size itself can object.
                      sb::put32(f, FH::file_header_num, 104);
                      sb::put32(f, FH::scene_list_num, 40);
                  },
                  "Incorrect file header size.\n"},
        Rejection{"ListSum", [](sb::Bytes &f) { sb::put32(f, FH::env_list_num, 4); },
                  "file size=144,sum of list=148\nSome of list_num data is incorrect.\n"},
        // A 32-bit sum would wrap around to the file size and let a 4 GB list through.
        Rejection{"ListSumWraps",
                  [](sb::Bytes &f) {
                      // 0xfffffffc + 4 is exactly 2^32, so the wide sum is 144 + 4294967296 =
                      // 4294967440, while in 32 bits the two sizes would cancel out.
                      sb::put32(f, FH::env_list_num, 0xfffffffc);
                      sb::put32(f, FH::cam_list_num, 4);
                  },
                  "file size=144,sum of list=4294967440\nSome of list_num data is incorrect.\n"},
        Rejection{"Tag", [](sb::Bytes &f) { sb::put32(f, FH::header_tag, 1); }, "tag error.\n"},
        Rejection{"ShorterThanHeader", [](sb::Bytes &f) { f.resize(60); },
                  "file size 60 144\nData file size is incorrect - missing data.\n"},
        Rejection{"Empty", [](sb::Bytes &f) { f.clear(); }, "       0\nUnknown version number.\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FileHeader, AnyHighHalfOfTheVersionIsAccepted) {
    // The low 16 bits decide: 0x0098 and 0x0100 pass with each of these upper halves, while
    // 0x00010101 in the table above fails because of its 0x0101.
    for (u32 version : {0x00000098u, 0x00000100u, 0xffff0100u, 0x12340098u}) {
        sb::Bytes f = scene_only();
        sb::put32(f, FH::version, version);
        ReadRun run = read_bytes(f);
        EXPECT_EQ(run.rc, 0) << std::hex << version;
        EXPECT_EQ(run.err, "");
    }
}

TEST(FileHeader, DumpOfASceneOnlyFile) {
    ReadRun run = read_bytes(scene_only());
    ASSERT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(run.out, "====== File Header ======\n"
                       "TAVO version ID = 0x00000100\n"
                       "fils size is      144 bytes\n"
                       "file header tag = 0000000000\n"
                       "file header is      100 bytes\n"
                       "SceneList        44\nEnvList           0\nCamList           0\nLightList         0\n"
                       "ObjList           0\nShapeList         0\nVtxList           0\nColorList         0\n"
                       "VectorList        0\nStList            0\nTriList           0\nPartList          0\n"
                       "MatList           0\nTexList           0\nTexImgList        0\nAnimList          0\n"
                       "CollList          0\nSwitchList        0\nNameList          0\n"
                       "k_ext of file header        0\n"
                       "u_ext of file header        0\n"
                       "---- SceneList ----\n"
                       "0x00010000\n      44\n      44\n"
                       "CFG  0000000000\n"
                       "name       -1\nobj         0\nenv         0\ncam         0\nlight       0\n"
                       "       0\n       0\n");
}

TEST(FileHeader, ExtensionBlocksAreKeptAndDumped) {
    sb::SceneBuilder b;
    // Ten bytes are two whole words and two bytes over. The table keeps all ten, but the dump
    // prints only the whole words, with the first byte as the highest.
    b.header().kExt({0, 0, 0, 1, 0, 0, 0, 2, 9, 9});
    b.header().uExt({0xde, 0xad, 0xbe, 0xef});
    TavoTables t;
    ReadRun run = read_bytes(b.build(), &t);
    ASSERT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(t.fhe.k_ext, (ExtBlock{0, 0, 0, 1, 0, 0, 0, 2, 9, 9}));
    EXPECT_EQ(t.fhe.u_ext, (ExtBlock{0xde, 0xad, 0xbe, 0xef}));
    EXPECT_NE(run.out.find("k_ext of file header       10\n"
                           "u_ext of file header        4\n"
                           "---- KOR_EXT ----\n0x00000001  0x00000002  \n"
                           "---- USER_EXT ----\n0xdeadbeef  \n"
                           "---- SceneList ----\n"),
              std::string::npos)
        << run.out;
}

TEST(FileHeader, UnopenableFile) {
    Capture err;
    TavoError error;
    TavoReadOptions opt;
    opt.err = err.fp();
    opt.error = &error;
    EXPECT_EQ(tavoread("/nonexistent/scene.tavo", opt), -1);
    EXPECT_EQ(err.text(), "Input File Open Error\n");
    EXPECT_EQ(error.kind, TavoErrorKind::open);
}

// A rejected file leaves the scene that was loaded before untouched.
TEST(FileHeader, RejectionKeepsTheLoadedScene) {
    sb::SceneBuilder b;
    b.scene().objLink(7);
    ASSERT_EQ(read_bytes(b.build(), nullptr, Into::process).rc, 0);
    sb::Bytes bad = scene_only();
    sb::put32(bad, FH::header_tag, 5);
    EXPECT_EQ(read_bytes(bad, nullptr, Into::process).rc, -1);
    EXPECT_EQ(scene_obj_link_index, std::vector<u32>{7});
    // The refused file carried tag 5, so a 0 here shows that even the header is not stored before
    // it has passed its checks.
    EXPECT_EQ(fh.header_tag, 0u);
}

} // namespace
