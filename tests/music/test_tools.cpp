// The programs kivasm, kivbank and kivrender as a user runs them: outputs, messages, exit status,
// and no output file left behind by a failed run.
#include "music_support.h"

#include "music/files.h"
#include "music/wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sys/wait.h>

namespace {

using musictest::exists;
using musictest::TempDir;

struct Outcome {
    int status;
    std::string err;
};

Outcome run(const TempDir &dir, const std::string &command) {
    std::string errFile = dir.path("stderr.txt");
    int raw = std::system((command + " 2>" + errFile).c_str());
    Outcome r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, exists(errFile) ? music::readText(errFile) : ""};
    return r;
}

TEST(Kivasm, AssemblesAndDisassemblesThroughFiles) {
    TempDir dir;
    std::string demo = std::string(MUSIC_EXAMPLES_DIR) + "/demo.kas";
    ASSERT_EQ(run(dir, std::string(KIVASM) + " " + demo + " -o " + dir.path("a.song")).status, 0);
    ASSERT_EQ(run(dir, std::string(KIVASM) + " -d " + dir.path("a.song") + " -o " + dir.path("b.kas")).status,
              0);
    ASSERT_EQ(run(dir, std::string(KIVASM) + " " + dir.path("b.kas") + " -o " + dir.path("b.song")).status,
              0);
    EXPECT_EQ(music::readFile(dir.path("a.song")), music::readFile(dir.path("b.song")));
}

TEST(Kivasm, BadSourceWritesNothing) {
    TempDir dir;
    dir.write("bad.kas", ".track 0\n  C4:8\n  frobnicate 3\n");
    dir.write("old.song", std::string("keep me"));
    Outcome r = run(dir, std::string(KIVASM) + " " + dir.path("bad.kas") + " -o " + dir.path("new.song"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("bad.kas:3:3: unknown command 'frobnicate'"), std::string::npos) << r.err;
    EXPECT_FALSE(exists(dir.path("new.song")));
    r = run(dir, std::string(KIVASM) + " " + dir.path("bad.kas") + " -o " + dir.path("old.song"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(music::readText(dir.path("old.song")), "keep me");
    EXPECT_EQ(run(dir, std::string(KIVASM) + " " + dir.path("bad.kas")).status, 2)
        << "no -o is a usage error";
}

TEST(Kivbank, BuildsFromManifestOfWaveFiles) {
    TempDir dir;
    // A stereo 44100 Hz file is mixed down to mono and keeps its rate.
    std::vector<std::int16_t> stereo(2 * 4410);
    for (size_t i = 0; i < 4410; i++)
        stereo[2 * i] = stereo[2 * i + 1] = static_cast<std::int16_t>(10000 * std::sin(i * 0.1));
    music::writeWav(dir.path("tone.wav"), stereo, 44100);
    dir.write(
        "bank.txt",
        "; two waves\ntone.wav root=A4 fine=-5 loop=100-4000\ntone.wav encoding=adpcm loop=all loops=2\n");
    Outcome r = run(dir, std::string(KIVBANK) + " " + dir.path("bank.txt") + " -o " + dir.path("t.bank"));
    ASSERT_EQ(r.status, 0) << r.err;
    music::Bytes bank = music::readFile(dir.path("t.bank"));
    music::Bytes samples = music::readFile(dir.path("t.samples"));
    ASSERT_GE(bank.size(), 48u + 4 + 8 + 8 + 48);
    EXPECT_EQ(bank[35], 2) << "wave count";
    EXPECT_EQ(bank[48], static_cast<std::uint8_t>(48 - 69)) << "tuning of A4";
    EXPECT_EQ(bank[52], static_cast<std::uint8_t>(-5)) << "fine tune";
    EXPECT_EQ(samples.size() % 8 != 0 || samples.size() >= 4410 * 2, true);
    r = run(dir, std::string(KIVRENDER) + " --bank " + dir.path("t.bank") + " --samples " +
                     dir.path("t.samples") + " --trace " + dir.path("none.song"));
    EXPECT_NE(r.status, 0);
}

TEST(Kivbank, ReportsManifestFaults) {
    TempDir dir;
    std::vector<std::int16_t> stereo(200);
    music::writeWav(dir.path("tone.wav"), stereo, 32000);
    const std::pair<const char *, const char *> cases[] = {
        {"tone.wav colour=red\n", "m.txt:1:10: unknown key 'colour'"},
        {"\ntone.wav root=H4\n", "m.txt:2:15: expected a note"},
        {"tone.wav loop=50-500\n", "m.txt:1:1: loop 50-500 does not fit the 100 samples"},
        {"missing.wav\n", "missing.wav: cannot read as a sound file"},
        {"; empty\n", "m.txt: lists no waves"},
    };
    for (auto [manifest, message] : cases) {
        dir.write("m.txt", std::string(manifest));
        Outcome r = run(dir, std::string(KIVBANK) + " " + dir.path("m.txt") + " -o " + dir.path("m.bank"));
        EXPECT_EQ(r.status, 1) << manifest;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_FALSE(exists(dir.path("m.bank")));
        EXPECT_FALSE(exists(dir.path("m.samples")));
    }
}

TEST(Kivrender, WritesStereoWaveAtTheChosenRate) {
    TempDir dir;
    music::RenderOptions o =
        musictest::prepare(dir, {musictest::sineWave()},
                           ".envelope e 1 127 0 127 0 127 2\n.track 0\n wave 0 envelope e C4:20 stop\n");
    std::string common = std::string(KIVRENDER) + " --bank " + o.bank + " --samples " + o.samples + " ";
    Outcome r =
        run(dir, common + "--rate 22050 --tv pal --master 20000 " + o.song + " -o " + dir.path("out.wav"));
    ASSERT_EQ(r.status, 0) << r.err;
    std::uint32_t rate = 0;
    int channels = 0;
    std::vector<std::int16_t> s = music::readWav(dir.path("out.wav"), rate, channels);
    EXPECT_EQ(rate, 22050u);
    EXPECT_EQ(channels, 2);
    EXPECT_GT(musictest::rms(s, 0, 0, 2000), 500);
    ASSERT_EQ(
        run(dir, common + "--rate 22050 --tv pal --master 20000 " + o.song + " -o " + dir.path("again.wav"))
            .status,
        0);
    EXPECT_EQ(music::readFile(dir.path("out.wav")), music::readFile(dir.path("again.wav")));

    const std::pair<std::string, const char *> failures[] = {
        {common + o.song, "no output file (-o)"},
        {common + "--rate 5 " + o.song + " -o " + dir.path("x.wav"), "--rate needs"},
        {std::string(KIVRENDER) + " " + o.song + " -o " + dir.path("x.wav"), "no --bank file given"},
        {common + "--effect 1 " + o.song + " -o " + dir.path("x.wav"), "--effect needs --effects FILE"},
        {common + dir.path("nothing.song") + " -o " + dir.path("x.wav"), "nothing.song: cannot open"},
    };
    for (const auto &[command, message] : failures) {
        Outcome f = run(dir, command);
        EXPECT_NE(f.status, 0) << command;
        EXPECT_NE(f.err.find(message), std::string::npos) << f.err;
    }
    EXPECT_FALSE(exists(dir.path("x.wav")));
}

} // namespace
