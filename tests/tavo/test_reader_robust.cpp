// Damaged files: whatever the bytes say, the reader never crashes, never reads outside the file and
// never allocates more than the file could justify; it either completes or reports an error. Run it
// in the sanitizer build to catch reads outside a list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <random>

#include "tests/support/full_scene.h"
#include "tests/support/scene_builder.h"
#include "tests/tavo/tavo_test_util.h"

using namespace tavotest;

// Every allocation of the test program passes here, so one that grows with a count read from the file
// instead of with the file's size shows up.
static std::size_t g_alloc_limit = 0; // 0: no limit
static std::size_t g_alloc_over = 0;  // largest allocation above the limit

void *operator new(std::size_t n) {
    if (g_alloc_limit && n > g_alloc_limit && n > g_alloc_over)
        g_alloc_over = n;
    if (void *p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept {
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// Reads the damaged file with a dump going nowhere; checks the outcome and the memory it took.
// Without `dump` nothing is printed: a hostile count may legitimately ask for billions of dump lines.
void read_damaged(const Bytes &f, const std::string &what, bool dump) {
    TempFile file(f);
    std::FILE *devnull = dump ? std::fopen("/dev/null", "w") : nullptr;
    TavoTables t;
    TavoError error;
    TavoReadOptions opt;
    opt.out = devnull;
    opt.err = nullptr;
    opt.exit_on_fatal = false;
    opt.error = &error;
    // Tables may take a few times the bytes they were read from (vectors per item), never more.
    g_alloc_limit = 8 * f.size() + (64 << 10);
    g_alloc_over = 0;
    int rc = tavoread_tables(t, file.path(), opt);
    g_alloc_limit = 0;
    if (devnull)
        std::fclose(devnull);
    EXPECT_EQ(g_alloc_over, 0u) << what << ": an allocation of " << g_alloc_over << " bytes";
    EXPECT_TRUE(rc == 0 || rc == -1) << what;
    EXPECT_EQ(rc == 0, error.kind == TavoErrorKind::none) << what;
    if (rc != 0)
        return;
    // What was read is exactly as long as its counts say.
    EXPECT_EQ(t.scene_obj_link_index.size() + t.scene_env_link_index.size() + t.scene_cam_link_index.size() +
                          t.scene_light_link_index.size() ==
                      0 ||
                  t.scene_obj_link_index.size() == t.sh.scene_obj_link_num,
              true)
        << what;
    if (t.fh.env_list_num) {
        EXPECT_EQ(t.env.size(), t.elh.h0.env_num) << what;
    }
    if (t.fh.cam_list_num) {
        EXPECT_EQ(t.cam.size(), t.camlh.h0.cam_num) << what;
    }
    if (t.fh.light_list_num) {
        EXPECT_EQ(t.light.size(), t.llh.h0.light_num) << what;
    }
    for (const Light_area &l : t.light) {
        if (l.h.light_type <= 1) {
            EXPECT_EQ(l.DirLight.size(), l.h.dir_light_num) << what;
        }
    }
}

Bytes full_scene() {
    sb::SceneBuilder b;
    sb::describeFullScene(b);
    return b.build();
}

TEST(Robustness, FullSceneReadsCleanly) {
    Bytes f = full_scene();
    ReadRun run = read_bytes(f);
    EXPECT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(lines_with(run.out, "Warning").size(), 0u);
}

// Any single word of the file (counts, sizes, lengths, tags, links) replaced by a hostile value.
// The dump is printed for the words up to the object list (the header, scene, environment, camera
// and light lists, whose counts all stay bounded by their lists).
TEST(Robustness, AnySingleWordSetToAHostileValue) {
    sb::SceneBuilder b;
    sb::describeFullScene(b);
    const Bytes good = b.build();
    const u32 dumped = b.layout().offset(sb::ListKind::Obj);
    for (u32 value : {0xffffffffu, 0x7fffffffu, 0x10000u}) {
        for (u32 at = 0; at + 4 <= good.size(); at += 4) {
            Bytes f = good;
            sb::put32(f, at, value);
            read_damaged(f, "word at " + std::to_string(at) + " = " + std::to_string(value), at < dumped);
        }
    }
}

// A good file cut short anywhere, with its header made to agree: the list that was cut simply ends
// early and every list after it is absent.
TEST(Robustness, CutShortAnywhere) {
    sb::SceneBuilder b;
    sb::describeFullScene(b);
    const Bytes good = b.build();
    const sb::Layout lay = b.layout();
    // Every byte through the light list, then a sample of the rest.
    const u32 close = lay.offset(sb::ListKind::Obj);
    for (u32 cut = 100; cut < good.size(); cut += cut < close ? 1 : 7) {
        Bytes f(good.begin(), good.begin() + cut);
        sb::put32(f, sb::FH::file_size, cut);
        for (int k = 0; k < sb::kListKinds; ++k) {
            auto kind = static_cast<sb::ListKind>(k);
            u32 off = lay.offset(kind), size = lay.size(kind);
            u32 kept = cut <= off ? 0 : std::min(size, cut - off);
            if (cut > 100 + 8 + 4) // the header's own blocks must stay whole for the header to agree
                sb::put32(f, sb::headerSizeField(kind), kept);
        }
        read_damaged(f, "cut at " + std::to_string(cut), true);
    }
}

TEST(Robustness, RandomBytes) {
    std::mt19937 rng(12345);
    for (int i = 0; i < 300; ++i) {
        Bytes f(rng() % 600);
        for (auto &byte : f)
            byte = std::uint8_t(rng());
        read_damaged(f, "random file " + std::to_string(i), true);
    }
}

// Random bytes behind a header that agrees with them, so the lists themselves are parsed.
TEST(Robustness, RandomListsBehindAConsistentHeader) {
    std::mt19937 rng(777);
    for (int i = 0; i < 300; ++i) {
        Bytes f(100 + rng() % 800);
        for (std::size_t j = 100; j < f.size(); ++j)
            f[j] = std::uint8_t(rng() % 4 == 0 ? rng() : 0);
        sb::put32(f, sb::FH::version, 0x100);
        sb::put32(f, sb::FH::file_size, u32(f.size()));
        sb::put32(f, sb::FH::file_header_num, 100);
        u32 left = u32(f.size() - 100);
        for (int k = 0; k < sb::kListKinds; ++k) {
            auto kind = static_cast<sb::ListKind>(k);
            u32 n = k == sb::kListKinds - 1 ? left : u32(rng() % (left + 1)) / 2;
            sb::put32(f, sb::headerSizeField(kind), n);
            left -= n;
        }
        read_damaged(f, "random lists " + std::to_string(i), false);
    }
}

// A good file with a few bytes changed anywhere after the header.
TEST(Robustness, FewBytesChanged) {
    const Bytes good = full_scene();
    std::mt19937 rng(4242);
    for (int i = 0; i < 600; ++i) {
        Bytes f = good;
        int changes = 1 + int(rng() % 4);
        for (int c = 0; c < changes; ++c)
            f[100 + rng() % (f.size() - 100)] = std::uint8_t(rng());
        read_damaged(f, "changed bytes " + std::to_string(i), false);
    }
}

} // namespace
