// The writer: byte-identical round trips, edits written as held, and failed writes that leave the old
// file alone.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tavo/writer.h"
#include "tests/support/full_scene.h"
#include "tests/support/scene_builder.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using sb::Bytes;
using sb::ListKind;

namespace {

Bytes slurp(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void spit(const fs::path &path, const Bytes &bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
}

class WriteTest : public ::testing::Test {
protected:

    // Reads bytes as a scene file (no dump) into tables; fails the test when the read fails.
    TavoTables read(const Bytes &bytes) {
        fs::path in = dir / "in.tavo";
        spit(in, bytes);
        TavoTables t;
        TavoReadOptions opt;
        opt.out = nullptr;
        opt.exit_on_fatal = false;
        TavoError error;
        opt.error = &error;
        EXPECT_EQ(tavoread_tables(t, in.c_str(), opt), 0) << error.message;
        return t;
    }

    Bytes written(const TavoTables &t, const TavoRules &rules = {}) {
        Bytes out;
        tavowrite_memory(t, out, rules);
        return out;
    }

    // Only the entries the test expects: no temporary file left behind.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(dir))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    sb::TempDir temp{"tavo_write"};
    fs::path dir = temp.dir();
};

void extBlocksEverywhere(sb::SceneBuilder &b) {
    b.header().kExt(Bytes(8, 0xa1)).uExt(Bytes(4, 0xa2));
    b.scene().cfg(3).envLink(0).camLink(0).lightLink(0).kExt(Bytes(4, 1)).uExt(Bytes(8, 2));
    b.addEnv().fog(1, 0x808080ff, 10, 100).kExt(Bytes(4, 3)).uExt(Bytes(12, 4));
    b.list(ListKind::Env).kExt(Bytes(4, 5)).uExt(Bytes(8, 6));
    b.addCamera().perspective(45, 1.33f, 1).objects(1, 0, sb::kNone).uExt(Bytes(4, 7));
    b.list(ListKind::Cam).uExt(Bytes(4, 8));
    b.addLight(0).directional(1, 1, 1, 0, -1, 0).kExt(Bytes(4, 9));
    b.list(ListKind::Light).kExt(Bytes(12, 10));
}

// Twelve directional records: more than the list could hold in 44-byte slots of the smallest light.
void manyLightRecords(sb::SceneBuilder &b) {
    auto l = b.addLight(0).ambient(0.25f, 0.5f, 0.75f);
    for (int i = 0; i < 12; ++i)
        l.directional(1, 0.5f, 0.25f, float(i), -1, 0);
    b.addLight(1).positional(1, 1, 1, 0, 5, 0, 0.5f, 0.25f).positional(0, 1, 0, 2, 2, 2, 1, 2);
    b.addLight(7); // a type without records
}

// Raw lists carried as bytes, one of them not a whole number of words long.
void rawLists(sb::SceneBuilder &b) {
    uint32_t v = b.addVertexGroup(sb::kNone, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    uint32_t s = b.addStGroup({0, 0, 1, 0, 0, 1});
    b.addColorGroup(false, {1, 0, 0, 1});
    b.addNormalGroup(true, {0, 0, 1});
    b.addTriangleGroup(sb::kNone, v, s, {sb::Triangle{{0, 1, 2}, {0, 1, 2}}});
    b.raw(ListKind::Coll).bytes(Bytes{1, 2, 3, 4, 5, 6, 7});
    b.raw(ListKind::Switch).bytes(Bytes(16, 9));
}

// Only some lists present: no camera list, an environment list without items.
void absentLists(sb::SceneBuilder &b) {
    b.list(ListKind::Env).present();
    b.addLight(1).positional(1, 1, 1, 0, 5, 0, 0.5f, 0.25f);
}

struct RoundTripCase {
    const char *name;
    std::function<void(sb::SceneBuilder &)> describe;
};

class RoundTrip : public WriteTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrip, WritesTheFileReadByteForByte) {
    sb::SceneBuilder b;
    GetParam().describe(b);
    Bytes file = b.build();
    EXPECT_EQ(written(read(file)), file);
}

INSTANTIATE_TEST_SUITE_P(Scenes, RoundTrip,
                         ::testing::Values(RoundTripCase{"SceneOnly", [](sb::SceneBuilder &) {}},
                                           RoundTripCase{"ExtBlocksEverywhere", extBlocksEverywhere},
                                           RoundTripCase{"ManyLightRecords", manyLightRecords},
                                           RoundTripCase{"RawLists", rawLists},
                                           RoundTripCase{"AbsentLists", absentLists},
                                           RoundTripCase{"FullScene", sb::describeFullScene}),
                         [](const auto &info) { return std::string(info.param.name); });

// Files the reader takes with errors or warnings: the tables do not describe all of their bytes,
// yet writing them back unchanged gives the file read, not a shorter one that no longer reads.
struct DamagedCase {
    const char *name;
    std::function<void(sb::SceneBuilder &)> spoil;
    const char *reported; // what the read says about the damage (diagnostic or dump)
};

class DamagedRoundTrip : public WriteTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedRoundTrip, WritesTheFileReadByteForByte) {
    sb::SceneBuilder b;
    b.addObject().name("first");
    b.addShape();
    GetParam().spoil(b);
    Bytes file = b.build();
    fs::path in = dir / "in.tavo";
    spit(in, file);
    TavoTables t;
    TavoReadOptions opt;
    opt.exit_on_fatal = false;
    TavoError error;
    opt.error = &error;
    testing::internal::CaptureStdout();
    ASSERT_EQ(tavoread_tables(t, in.c_str(), opt), 0) << error.message;
    std::string dump = testing::internal::GetCapturedStdout();
    EXPECT_NE((error.message + dump).find(GetParam().reported), std::string::npos) << error.message << dump;
    Bytes again = written(t);
    EXPECT_EQ(again, file);
    spit(dir / "again.tavo", again);
    TavoTables second;
    opt.out = nullptr;
    EXPECT_EQ(tavoread_tables(second, (dir / "again.tavo").c_str(), opt), 0) << error.message;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedRoundTrip,
    ::testing::Values(
        DamagedCase{"BadObjectItemTag",
                    [](sb::SceneBuilder &b) { b.addObject().set(sb::ObjF::obj_tag, 0x00020101); },
                    "data error. (Obj list)"},
        DamagedCase{"BadShapeListTag",
                    [](sb::SceneBuilder &b) { b.list(ListKind::Shape).set(sb::LH::list_tag, 0x12345678); },
                    "data error. (Shape list)"},
        DamagedCase{"SceneSizeError",
                    [](sb::SceneBuilder &b) { b.scene().set(sb::SceneF::scene_size, 200); },
                    "size error. (scene list)"},
        DamagedCase{"NameShorterThanItsText",
                    [](sb::SceneBuilder &b) { b.addName("abcdefgh").set(sb::NameF::name_size, 20); },
                    "name = abcd\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WriteTest, ExampleSceneRoundTrip) {
    Bytes file = slurp("examples/scene.tavo");
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(written(read(file)), file);
}

// An edit that keeps the size fields right (as the editor's link editing does) comes out as held:
// one more scene object link makes the file, the scene list and the scene four bytes longer.
TEST_F(WriteTest, AddedSceneLinkIsWrittenWithItsSizes) {
    sb::SceneBuilder b;
    b.scene().envLink(0);
    b.addEnv();
    Bytes file = b.build();
    TavoTables t = read(file);
    t.scene_obj_link_index.push_back(7);
    t.sh.scene_obj_link_num += 1;
    t.sh.scene_size += 4;
    t.fh.scene_list_num += 4;
    t.fh.file_size += 4;

    Bytes out = written(t);
    ASSERT_EQ(out.size(), file.size() + 4);
    TavoTables again = read(out);
    EXPECT_EQ(again.scene_obj_link_index, std::vector<u32>{7});
    EXPECT_EQ(again.scene_env_link_index, std::vector<u32>{0});
    EXPECT_EQ(again.sh.scene_size, t.sh.scene_size);
}

// Counts and lengths decide what is written, so a careless edit cannot shift the lists after it.
TEST_F(WriteTest, ArraysAndBlocksFollowTheirFieldsNotTheirVectors) {
    sb::SceneBuilder b;
    b.scene().envLink(0).envLink(0);
    b.addEnv().kExt(Bytes(4, 0xee));
    Bytes file = b.build();
    TavoTables t = read(file);
    t.scene_env_link_index.resize(1); // one short of its count
    t.env[0].k_ext.assign(9, 0xee);   // longer than its length field
    Bytes out = written(t);
    ASSERT_EQ(out.size(), file.size());
    size_t second_link = 100 + 44 + 4;
    EXPECT_EQ(sb::get32(out, second_link), 0u);
    EXPECT_EQ(Bytes(out.begin() + second_link + 4, out.end()),
              Bytes(file.begin() + second_link + 4, file.end()));
}

TEST_F(WriteTest, OlderRulesWriteNoExtensionBlock) {
    sb::SceneBuilder b;
    b.header().kExt(Bytes(8, 0xb1));
    b.scene().envLink(0).uExt(Bytes(4, 0xb2));
    b.addEnv().kExt(Bytes(4, 0xb3));
    b.list(ListKind::Env).uExt(Bytes(4, 0xb4));
    Bytes file = b.build();
    TavoTables t = read(file);
    TavoRules older;
    older.older = true;
    Bytes out = written(t, older);
    EXPECT_EQ(out.size(), file.size() - 20);
    for (uint8_t fill = 0xb1; fill <= 0xb4; ++fill)
        EXPECT_EQ(std::count(out.begin(), out.end(), fill), 0) << int(fill);
    // The size fields are written as read.
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 100), Bytes(file.begin(), file.begin() + 100));
}

// ---- the file itself ----

class WriteFileTest : public WriteTest {
protected:
    void SetUp() override {
        WriteTest::SetUp();
        sb::SceneBuilder b;
        extBlocksEverywhere(b);
        scene = b.build();
        tables = read(scene);
        target = dir / "scene.tavo";
    }

    int write_to(const fs::path &path) {
        TavoWriteOptions opt;
        opt.err = nullptr;
        opt.error = &error;
        return tavowrite_tables(tables, path.c_str(), opt);
    }

    // In a child process: files may grow to `limit` bytes; exits 3 when the write failed.
    void write_with_file_limit(rlim_t limit) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{limit, limit};
        setrlimit(RLIMIT_FSIZE, &lim);
        std::exit(tavowrite_tables(tables, target.c_str()) == -1 ? 3 : 0);
    }

    Bytes scene;
    TavoTables tables;
    fs::path target;
    TavoError error;
    const Bytes old_contents = Bytes{'o', 'l', 'd'};
};

TEST_F(WriteFileTest, ReplacesTheOldFileKeepingItsPermissions) {
    spit(target, old_contents);
    chmod(target.c_str(), 0640);
    ASSERT_EQ(write_to(target), 0);
    EXPECT_EQ(slurp(target), scene);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(entries(), (std::vector<std::string>{"in.tavo", "scene.tavo"}));
    EXPECT_EQ(error.kind, TavoErrorKind::none);
}

TEST_F(WriteFileTest, WritesThroughASymbolicLink) {
    spit(target, old_contents);
    fs::create_symlink("scene.tavo", dir / "link.tavo");
    ASSERT_EQ(write_to(dir / "link.tavo"), 0);
    EXPECT_TRUE(fs::is_symlink(dir / "link.tavo"));
    EXPECT_EQ(slurp(target), scene);
}

TEST_F(WriteFileTest, UncreatableFileIsAnOpenError) {
    EXPECT_EQ(write_to(dir / "no" / "such" / "folder.tavo"), -1);
    EXPECT_EQ(error.kind, TavoErrorKind::open);
    EXPECT_EQ(error.message, "Output File Open Error\n");
}

TEST_F(WriteFileTest, FullDeviceIsAWriteError) {
    EXPECT_EQ(write_to("/dev/full"), -1);
    EXPECT_EQ(error.kind, TavoErrorKind::write);
    EXPECT_EQ(error.message, "Output File Write Error\n");
}

// A file system that fills up half way (a file size limit stands in for a full disk): the message,
// a failure result, the old file untouched and no temporary file left.
TEST_F(WriteFileTest, FullDiskLeavesTheOldFileIntact) {
    spit(target, old_contents);
    EXPECT_EXIT(write_with_file_limit(200), ::testing::ExitedWithCode(3), "^Output File Write Error\n$");
    EXPECT_EQ(slurp(target), old_contents);
    EXPECT_EQ(entries(), (std::vector<std::string>{"in.tavo", "scene.tavo"}));
}

TEST_F(WriteFileTest, TavowriteWritesTheProcessTables) {
    std::swap(tavo_tables, tables);
    EXPECT_EQ(tavowrite(target.c_str()), 0);
    std::swap(tavo_tables, tables);
    EXPECT_EQ(slurp(target), scene);
}

} // namespace
