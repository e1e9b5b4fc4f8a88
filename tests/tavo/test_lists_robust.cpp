// Damaged object, shape, part, material, texture, texture image, animation and name lists: every
// count set to extremes, every cut, and random bytes either read or end the read as a data error,
// and never touch memory outside the file's bytes (run under the sanitizers).
#include <random>

#include "tests/support/full_scene.h"
#include "tests/tavo/test_lists_run.h"

using namespace sb;

namespace {

const ListKind lists_read_here[] = {ListKind::Obj, ListKind::Shape,  ListKind::Part, ListKind::Mat,
                                    ListKind::Tex, ListKind::TexImg, ListKind::Anim, ListKind::Name};

struct Fixture {
    Bytes file;
    Layout layout;
};

Fixture full_scene() {
    SceneBuilder b;
    describeFullScene(b);
    Fixture f{b.build(), {}};
    f.layout = b.layout();
    return f;
}

// The read either completes or stops with a data error; a damaged list is never a header error.
::testing::AssertionResult survives(const Bytes &file, DumpTo dump) {
    ListRead r = read_scene(file, dump);
    if (r.rc == 0 && r.error.kind == TavoErrorKind::none)
        return ::testing::AssertionSuccess();
    if (r.rc == -1 && r.error.kind == TavoErrorKind::data)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rc " << r.rc << ": " << r.error.message;
}

TEST(DamagedLists, TheFixtureReadsCleanly) {
    Fixture f = full_scene();
    ListRead r = read_scene(f.file);
    ASSERT_EQ(r.rc, 0) << r.error.message;
    EXPECT_EQ(r.error.message, "");
    EXPECT_FALSE(contains(r.out, "Warning")) << r.out;
}

// Every word of these lists in turn: large values (counts, lengths) without a dump, since a group
// without records prints a title per count; small changes with the dump.
TEST(DamagedLists, EveryWordAtExtremes) {
    Fixture f = full_scene();
    for (ListKind kind : lists_read_here) {
        u32 at = f.layout.offset(kind), n = f.layout.size(kind);
        for (u32 w = at; w + 4 <= at + n; w += 4) {
            u32 old = get32(f.file, w);
            for (u32 v : {0xffffffffu, 0x7fffffffu, 0x40000000u, 0x80000000u}) {
                Bytes file = f.file;
                put32(file, w, v);
                ASSERT_TRUE(survives(file, DumpTo::none))
                    << listName(kind) << " word at " << w - at << " = " << v;
            }
            for (u32 v : {0u, old + 1, old + 5}) {
                Bytes file = f.file;
                put32(file, w, v);
                ASSERT_TRUE(survives(file, DumpTo::devnull))
                    << listName(kind) << " word at " << w - at << " = " << v;
            }
        }
    }
}

// A list cut short at every byte, with the file header's sizes made to agree with the cut file.
TEST(DamagedLists, EveryCut) {
    Fixture f = full_scene();
    for (ListKind kind : lists_read_here) {
        u32 at = f.layout.offset(kind), n = f.layout.size(kind);
        for (u32 cut = 0; cut < n; ++cut) {
            Bytes file(f.file.begin(), f.file.begin() + at + cut);
            file.insert(file.end(), f.file.begin() + at + n, f.file.end());
            put32(file, headerSizeField(kind), cut);
            put32(file, FH::file_size, u32(file.size()));
            ASSERT_TRUE(survives(file, DumpTo::devnull)) << listName(kind) << " cut at " << cut;
        }
    }
}

TEST(DamagedLists, RandomBytes) {
    Fixture f = full_scene();
    std::mt19937 rng(12345);
    for (ListKind kind : lists_read_here) {
        u32 at = f.layout.offset(kind), n = f.layout.size(kind);
        for (int round = 0; round < 300; ++round) {
            Bytes file = f.file;
            // Keep the list tag now and then, so that reading gets past it.
            u32 from = round % 2 ? 4 : 0;
            int changes = 1 + int(rng() % 8);
            for (int c = 0; c < changes; ++c)
                file[at + from + rng() % (n - from)] = std::uint8_t(rng());
            ASSERT_TRUE(survives(file, DumpTo::none)) << listName(kind) << " round " << round;
        }
        // Every byte of the list random at once.
        for (int round = 0; round < 50; ++round) {
            Bytes file = f.file;
            for (u32 k = 4; k < n; ++k)
                file[at + k] = std::uint8_t(rng());
            ASSERT_TRUE(survives(file, DumpTo::none)) << listName(kind) << " random list " << round;
        }
    }
}

} // namespace
