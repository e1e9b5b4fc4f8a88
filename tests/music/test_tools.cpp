// The programs kivasm, kivbank and kivrender as a user runs them: outputs, messages, exit status,
// and no output file left behind by a failed run.
#include "music_support.h"

#include "music/files.h"
#include "music/wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using musictest::exists;
using musictest::TempDir;

struct Outcome {
    // The exit status, or -1 if the shell did not exit normally.
    int status;
    std::string err;
};

// A command line, its exit status, and a piece of its message on standard error.
struct Case {
    std::string command;
    int status;
    std::string message;
};

// The command goes through the shell unquoted, so its paths must be free of spaces and special
// characters. Only standard error is captured; standard output goes wherever the test's own output
// goes. The file is overwritten on each run, so a message from an earlier command cannot be
// mistaken for a new one.
Outcome run(const TempDir &dir, const std::string &command) {
    std::string errFile = dir.path("stderr.txt");
    int raw = std::system((command + " 2>" + errFile).c_str());
    Outcome r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, exists(errFile) ? music::readText(errFile) : ""};
    return r;
}

TEST(Kivasm, AssemblesAndDisassemblesThroughFiles) {
    TempDir dir;
    std::string demo = std::string(MUSIC_EXAMPLES_DIR) + "/demo.kas";
    // Each step must succeed before the next, which reads the file it wrote.
    ASSERT_EQ(run(dir, std::string(KIVASM) + " " + demo + " -o " + dir.path("a.song")).status, 0);
    ASSERT_EQ(run(dir, std::string(KIVASM) + " -d " + dir.path("a.song") + " -o " + dir.path("b.kas")).status,
              0);
    ASSERT_EQ(run(dir, std::string(KIVASM) + " " + dir.path("b.kas") + " -o " + dir.path("b.song")).status,
              0);
    // The blocks are compared, not the sources: disassembled text may be worded differently from
    // demo.kas and still mean the same song.
    EXPECT_EQ(music::readFile(dir.path("a.song")), music::readFile(dir.path("b.song")));
}

TEST(Kivasm, BadSourceWritesNothing) {
    TempDir dir;
    dir.write("bad.kas", ".track 0\n  C4:8\n  frobnicate 3\n");
    // Any content will do here, since the test only asks whether the file is left untouched.
    dir.write("old.song", std::string("keep me"));
    Outcome r = run(dir, std::string(KIVASM) + " " + dir.path("bad.kas") + " -o " + dir.path("new.song"));
    EXPECT_EQ(r.status, 1);
    // Lines and columns count from 1: the command is on the third line after two spaces, hence
    // 3:3.
    EXPECT_NE(r.err.find("bad.kas:3:3: unknown command 'frobnicate'"), std::string::npos) << r.err;
    EXPECT_FALSE(exists(dir.path("new.song")));
    // The same failure with an output that already exists: the old file must survive, so it may
    // not be opened for writing before the source has assembled.
    r = run(dir, std::string(KIVASM) + " " + dir.path("bad.kas") + " -o " + dir.path("old.song"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(music::readText(dir.path("old.song")), "keep me");
    // Status 2 stands for a mistake on the command line, 1 for an input that cannot be used.
    EXPECT_EQ(run(dir, std::string(KIVASM) + " " + dir.path("bad.kas")).status, 2)
        << "no -o is a usage error";
}

TEST(Kivasm, CommandLineMistakesAndWarnings) {
    TempDir dir;
    dir.write("ok.kas", ".track 0\n  C4:4\n  stop\n");
    dir.write("junk.bin", std::string("not a block at all"));
    const std::string kivasm = std::string(KIVASM) + " ";
    // Covers the three kinds of result: a usage error, a bad input, and a warning that still
    // succeeds with status 0. The junk case gives no -o, which is allowed with -d.
    const Case cases[] = {
        {dir.path("ok.kas") + " -o " + dir.path("a") + " -o " + dir.path("b"), 2, "kivasm: -o given twice"},
        {"-d " + dir.path("junk.bin"), 1, "junk.bin: neither a song block nor an effect bank"},
        {dir.path("ok.kas") + " -o " + dir.path("ok.song"), 0,
         "ok.kas:2:3: warning: .track 0 plays a note before it selects an envelope"},
    };
    for (const Case &c : cases) {
        Outcome r = run(dir, kivasm + c.command);
        EXPECT_EQ(r.status, c.status) << c.command;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // With -o given twice neither name may win, so both files must be missing.
    EXPECT_FALSE(exists(dir.path("a")));
    EXPECT_FALSE(exists(dir.path("b")));
}

TEST(Kivbank, BuildsFromManifestOfWaveFiles) {
    TempDir dir;
    // A stereo 44100 Hz file is mixed down to mono and keeps its rate.
    std::vector<std::int16_t> stereo(2 * 4410);
    // Both channels carry the same tone, so mixing them to mono gives the tone back and does not
    // cancel it.
    for (size_t i = 0; i < 4410; i++)
        stereo[2 * i] = stereo[2 * i + 1] = static_cast<std::int16_t>(10000 * std::sin(i * 0.1));
    music::writeWav(dir.path("tone.wav"), stereo, 44100);
    // Both lines name the same file, so one sound becomes two waves with different settings. The
    // line after the semicolon is a comment and does not count as a wave.
    dir.write(
        "bank.txt",
        "; two waves\ntone.wav root=A4 fine=-5 loop=100-4000\ntone.wav encoding=adpcm loop=all loops=2\n");
    // No -s is given, so the sample block takes its name from the bank: t.bank brings t.samples.
    Outcome r = run(dir, std::string(KIVBANK) + " " + dir.path("bank.txt") + " -o " + dir.path("t.bank"));
    ASSERT_EQ(r.status, 0) << r.err;
    music::Bytes bank = music::readFile(dir.path("t.bank"));
    music::Bytes samples = music::readFile(dir.path("t.samples"));
    // Has to be an ASSERT: the byte checks below index as far as 52 and would read outside a
    // shorter bank.
    ASSERT_GE(bank.size(), 48u + 4 + 8 + 8 + 48);
    EXPECT_EQ(bank[35], 2) << "wave count";
    // Tunings are signed bytes kept in an unsigned array, hence the casts: A4 is note 69, so 48 -
    // 69 = -21 is stored as 235, and a fine tune of -5 as 251.
    EXPECT_EQ(bank[48], static_cast<std::uint8_t>(48 - 69)) << "tuning of A4";
    EXPECT_EQ(bank[52], static_cast<std::uint8_t>(-5)) << "fine tune";
    EXPECT_EQ(samples.size() % 8 != 0 || samples.size() >= 4410 * 2, true);
    // The song does not exist, so the player must report failure even when it is asked for a trace
    // instead of audio.
    r = run(dir, std::string(KIVRENDER) + " --bank " + dir.path("t.bank") + " --samples " +
                     dir.path("t.samples") + " --trace " + dir.path("none.song"));
    EXPECT_NE(r.status, 0);
}

TEST(Kivbank, ReportsManifestFaults) {
    TempDir dir;
    std::vector<std::int16_t> stereo(200);
    music::writeWav(dir.path("tone.wav"), stereo, 32000);
    // The column points at the part that is wrong: the key at 10, the value after root= at 15. The
    // blank first line in the second case checks that empty lines are counted. A loop that does
    // not fit is reported at the start of its entry; the file holds 200 values in two channels, so
    // 100 samples.
    const std::pair<const char *, const char *> cases[] = {
        {"tone.wav colour=red\n", "m.txt:1:10: unknown key 'colour'"},
        {"\ntone.wav root=H4\n", "m.txt:2:15: expected a note"},
        {"tone.wav loop=50-500\n", "m.txt:1:1: loop 50-500 does not fit the 100 samples"},
        {"missing.wav\n", "missing.wav: cannot read as a sound file"},
        {"; empty\n", "m.txt: lists no waves"},
    };
    for (auto [manifest, message] : cases) {
        // Each case rewrites the same manifest, which is why the messages all name m.txt.
        dir.write("m.txt", std::string(manifest));
        Outcome r = run(dir, std::string(KIVBANK) + " " + dir.path("m.txt") + " -o " + dir.path("m.bank"));
        EXPECT_EQ(r.status, 1) << manifest;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        // Neither half of the pair may appear, including the sample file whose name is derived
        // from the bank's.
        EXPECT_FALSE(exists(dir.path("m.bank")));
        EXPECT_FALSE(exists(dir.path("m.samples")));
    }
}

TEST(Kivrender, WritesStereoWaveAtTheChosenRate) {
    TempDir dir;
    music::RenderOptions o =
        musictest::prepare(dir, {musictest::sineWave()},
                           ".envelope e 1 127 0 127 0 127 2\n.track 0\n wave 0 envelope e C4:20 stop\n");
    // Ends in a space so that options or a song path can be added directly.
    std::string common = std::string(KIVRENDER) + " --bank " + o.bank + " --samples " + o.samples + " ";
    Outcome r =
        run(dir, common + "--rate 22050 --tv pal --master 20000 " + o.song + " -o " + dir.path("out.wav"));
    ASSERT_EQ(r.status, 0) << r.err;
    std::uint32_t rate = 0;
    int channels = 0;
    std::vector<std::int16_t> s = music::readWav(dir.path("out.wav"), rate, channels);
    EXPECT_EQ(rate, 22050u);
    EXPECT_EQ(channels, 2);
    // A file with the right header could still be silent, so the sound is measured too.
    EXPECT_GT(musictest::rms(s, 0, 0, 2000), 500);
    ASSERT_EQ(
        run(dir, common + "--rate 22050 --tv pal --master 20000 " + o.song + " -o " + dir.path("again.wav"))
            .status,
        0);
    // Compares the whole files, header included, so nothing that varies from run to run may get
    // into the output.
    EXPECT_EQ(music::readFile(dir.path("out.wav")), music::readFile(dir.path("again.wav")));

    // Every command but the first names x.wav, so the one check after the loop covers them
    // together. The first has no -o and must fail for that reason.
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

// Each input is checked before anything plays, and a wrong one is named.
TEST(Kivrender, NamesAWrongInputBeforePlaying) {
    TempDir dir;
    music::RenderOptions o = musictest::prepare(
        dir, {musictest::sineWave()}, ".envelope e 1 127 0 127 0 127 2\n.track 0\n envelope e C4:8 stop\n",
        ".effect 0\n defa 1 127 0 127 0 127 2\n C4:8 stop\n");
    // An empty file gets a message of its own instead of being called a malformed block.
    dir.write("empty.song", std::string());
    dir.write("fx.kas", ".envelope e 1 127 0 127 0 127 2\n.track 0\n envelope e startfx 0 C4:8 stop\n");
    // Assembling succeeds without an effect bank: whether startfx has anything to start is settled
    // when the song is rendered.
    ASSERT_EQ(run(dir, std::string(KIVASM) + " " + dir.path("fx.kas") + " -o " + dir.path("fx.song")).status,
              0);
    const std::string out = " -o " + dir.path("x.wav");
    const std::string banks = std::string(KIVRENDER) + " --bank " + o.bank + " --samples " + o.samples + " ";
    // Status 1 goes with files whose contents are wrong, 2 with a command line that lacks
    // something. The fx.song case appears twice, without and with --effects, to show that the bank
    // alone makes the difference. Its empty message is found in any text, so that case checks just
    // the status and the output.
    const Case cases[] = {
        {banks + dir.path("empty.song") + out, 1, "empty.song: is empty, not a song block"},
        {std::string(KIVRENDER) + " --bank " + o.samples + " --samples " + o.bank + " " + o.song + out, 1,
         "test.samples: is not a pointer bank, but " + o.bank +
             " is: --bank and --samples are the wrong way round"},
        {banks + o.effects + out, 1, "test.fx: is an effect bank, not a song block (give it with --effects)"},
        {banks + dir.path("fx.song") + out, 1,
         "fx.song: the song starts effects (startfx) but no effect bank was given (--effects FILE)"},
        {banks + "--effects " + o.effects + " " + dir.path("fx.song") + out, 0, ""},
        {std::string(KIVRENDER) + " --bank " + o.bank + " " + o.song + out, 2, "no --samples file given"},
        {banks + out, 2, "nothing to play"},
        {banks + "--effect 0 " + o.song + out, 2, "--effect needs --effects FILE"},
    };
    for (const Case &c : cases) {
        Outcome r = run(dir, c.command);
        EXPECT_EQ(r.status, c.status) << c.command << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The output must exist exactly when the command succeeded.
        EXPECT_EQ(exists(dir.path("x.wav")), c.status == 0) << c.command;
        // Clears the file the successful case leaves, which would otherwise make the failing cases
        // after it look as if they had written one. For the others there is nothing to remove, and
        // the result is ignored.
        std::remove(dir.path("x.wav").c_str());
    }
}

TEST(Kivrender, RendersExactlyTheSecondsAskedAndWarnsOfThePitchLimit) {
    TempDir dir;
    // The sine's root is C4: C6 and D6 ask for four times its rate, above the limit of two.
    music::RenderOptions o =
        musictest::prepare(dir, {musictest::sineWave()},
                           ".envelope e 1 127 0 127 0 127 2\n.track 0\n envelope e C6:8 D6:8 stop\n"
                           ".track 1\n envelope e C4:8 C6:8 stop\n");
    // No --rate is given, so the length check below counts on the default of 32000.
    const std::string banks = std::string(KIVRENDER) + " --bank " + o.bank + " --samples " + o.samples + " ";
    for (double seconds : {0.25, 3.0}) { // shorter and longer than the song
        Outcome r = run(dir, banks + "--seconds " + std::to_string(seconds) + " " + o.song + " -o " +
                                 dir.path("s.wav"));
        ASSERT_EQ(r.status, 0) << r.err;
        std::uint32_t rate = 0;
        int channels = 0;
        // Two samples to a frame: 0.25 s gives 16000 values and 3 s gives 192000. Equality is
        // demanded, so the render may neither stop with the song nor run on to a frame boundary.
        EXPECT_EQ(music::readWav(dir.path("s.wav"), rate, channels).size(),
                  static_cast<size_t>(2 * seconds * 32000));
        // Once per voice, however many notes it silences.
        EXPECT_EQ(
            r.err,
            "kivrender: voice 0: a note asks for 4 times its wave's rate, above the synthesizer's limit of "
            "2: it is silenced (play it lower, or give the wave a higher root)\n"
            "kivrender: voice 1: a note asks for 4 times its wave's rate, above the synthesizer's limit of "
            "2: it is silenced (play it lower, or give the wave a higher root)\n");
    }
}

// A bank and its sample block are replaced together or not at all: a bank that cannot be written
// leaves the old samples, which still belong to the old bank.
TEST(Kivbank, WritesBankAndSamplesAllOrNothing) {
    TempDir dir;
    std::vector<std::int16_t> stereo(400);
    music::writeWav(dir.path("tone.wav"), stereo, 32000);
    dir.write("m.txt", std::string("tone.wav\n"));
    // Not a real sample block, just a text that can be recognised afterwards.
    dir.write("old.samples", std::string("old samples"));
    mkdir(dir.path("folder").c_str(), 0755);
    // Three ways to fail at different moments: /dev/full opens but refuses the data, a directory
    // cannot be opened for writing, and the last path has no parent folder. The texts after the
    // colon are the system's own error messages.
    const std::pair<std::string, const char *> banks[] = {
        {"/dev/full", "/dev/full: cannot write: No space left on device"},
        {dir.path("folder"), "folder: cannot write: Is a directory"},
        {dir.path("no/such.bank"), "such.bank: cannot write: No such file or directory"},
    };
    for (const auto &[bank, message] : banks) {
        // -s points at a place that can be written, so only the bank's failure can keep the
        // samples from being replaced.
        Outcome r = run(dir, std::string(KIVBANK) + " " + dir.path("m.txt") + " -o " + bank + " -s " +
                                 dir.path("old.samples"));
        EXPECT_EQ(r.status, 1) << bank;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_EQ(music::readText(dir.path("old.samples")), "old samples") << bank;
    }
}

// Nothing larger than the console's memory is read whole: a 2 GB file and a device without an end
// are refused at once, each by every tool that takes such an input.
TEST(MusicTools, RefuseInputsLargerThanTheConsolesMemory) {
    TempDir dir;
    music::RenderOptions o = musictest::prepare(dir, {musictest::sineWave()},
                                                ".envelope e 1 127 0 127 0 127 2\n.track 0\n envelope e C4:8 stop\n");
    const std::string huge = dir.path("huge.wav");
    // A temporary that creates the empty file and closes it at once, because truncate needs an
    // existing file to enlarge.
    std::ofstream{huge};
    // The cast makes the shift happen in off_t; 2 << 30 does not fit an int.
    ASSERT_EQ(truncate(huge.c_str(), off_t{2} << 30), 0); // sparse: it costs no disk
    dir.write("m.txt", std::string("huge.wav\n"));
    // A regular file is reported with its full size, 2 * 2^30 = 2147483648 bytes.
    const std::string hugeBytes = ": 2147483648 bytes, more than the console's 8 MB of memory";
    // A device has no size to ask for, so the count is where reading stopped: 8 * 1024 * 1024 =
    // 8388608 bytes is the limit, and one byte more proves that the input exceeds it.
    const std::string zeroBytes = "/dev/zero: 8388609 bytes, more than the console's 8 MB of memory";
    const std::string render = std::string(KIVRENDER) + " --bank " + o.bank + " --samples " + o.samples + " ";
    const std::string out = " -o " + dir.path("x.out");
    // The wave file is reached through the manifest, the others directly as source, block, song or
    // bank. The huge file's name ends in .wav in each role, as the size is refused before the
    // contents matter.
    const Case cases[] = {
        {std::string(KIVASM) + " /dev/zero" + out, 1, zeroBytes},
        {std::string(KIVASM) + " " + huge + out, 1, huge + hugeBytes},
        {std::string(KIVASM) + " -d " + huge, 1, huge + hugeBytes},
        {std::string(KIVASM) + " -d /dev/zero", 1, zeroBytes},
        {std::string(KIVBANK) + " " + dir.path("m.txt") + out, 1, huge + hugeBytes},
        {render + huge + out, 1, huge + hugeBytes},
        {render + "/dev/zero" + out, 1, zeroBytes},
        {std::string(KIVRENDER) + " --bank " + huge + " --samples " + o.samples + " " + o.song + out, 1,
         huge + hugeBytes},
    };
    for (const Case &c : cases) {
        Outcome r = run(dir, c.command);
        EXPECT_EQ(r.status, c.status) << c.command;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.command << "\n" << r.err;
    }
    EXPECT_FALSE(exists(dir.path("x.out")));
}

// Inputs cut short are used as far as they go, with a warning saying what is missing.
TEST(MusicTools, WarnOfTruncatedInputs) {
    TempDir dir;
    // Track 1 loops for ever and so has no stop. It is the track that the cut at the end of the
    // song runs into.
    const std::string source = ".envelope e 1 127 0 127 0 127 2\n.track 0\n envelope e C4:8 stop\n"
                               ".track 1\n envelope e for forever C4:8 D4:8 E4:8 next\n";
    music::RenderOptions o = musictest::prepare(dir, {musictest::sineWave()}, source);
    music::Bytes song = music::readFile(o.song), bank = music::readFile(o.bank),
                 samples = music::readFile(o.samples);
    dir.write("cut.song", music::Bytes(song.begin(), song.end() - 3));
    // 60 bytes are the 48-byte header and three tables of one 4-byte entry, so the bank ends
    // exactly where wave 0's record would begin.
    dir.write("cut.bank", music::Bytes(bank.begin(), bank.begin() + 60));
    dir.write("cut.samples", music::Bytes(samples.begin(), samples.begin() + samples.size() / 2));
    std::vector<std::int16_t> stereo(2 * 1000);
    music::writeWav(dir.path("tone.wav"), stereo, 32000);
    music::Bytes wav = music::readFile(dir.path("tone.wav"));
    // The sound data alone is 2000 values of two bytes, 4000 in all, so 1000 bytes keep the header
    // and a part of the data.
    dir.write("cut.wav", music::Bytes(wav.begin(), wav.begin() + 1000));
    dir.write("m.txt", std::string("cut.wav\n"));

    // The frame limit is needed because the looping track would keep the song from ending.
    const std::string render = std::string(KIVRENDER) + " --frames 10 ";
    const std::string out = " -o " + dir.path("x.wav");
    // The cut bank's wave record is gone, so the player's status is not asked for (-1).
    const Case cases[] = {
        {std::string(KIVBANK) + " " + dir.path("m.txt") + " -o " + dir.path("m.bank"), 0,
         "kivbank: " + dir.path("cut.wav") + ": is truncated: its sample data ends before the length its header"},
        {render + "--bank " + o.bank + " --samples " + dir.path("cut.samples") + " " + o.song + out, 0,
         "kivrender: " + dir.path("cut.samples") + ": is truncated: wave 0's sample data would lie beyond its end"},
        {render + "--bank " + dir.path("cut.bank") + " --samples " + o.samples + " " + o.song + out, -1,
         "kivrender: " + dir.path("cut.bank") + ": is truncated: wave 0's record would lie beyond its end (60 "
         "bytes)"},
        {render + "--bank " + o.bank + " --samples " + o.samples + " " + dir.path("cut.song") + out, 0,
         "kivrender: " + dir.path("cut.song") + ": ends inside .track 1, which has no stop or goto before the end"},
        {std::string(KIVASM) + " -d " + dir.path("cut.song"), 0,
         "kivasm: warning: " + dir.path("cut.song") + ": ends inside .track 1, which has no stop or goto"},
    };
    for (const Case &c : cases) {
        // Disassembling without -o prints the listing to standard output, which is dropped here.
        // Standard error is still captured, since run adds its own redirection after this one.
        Outcome r = run(dir, c.command + " >/dev/null");
        if (c.status >= 0) {
            EXPECT_EQ(r.status, c.status) << c.command << "\n" << r.err;
        }
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.command << "\n" << r.err;
    }
    // The whole inputs draw no warning.
    Outcome whole = run(dir, render + "--bank " + o.bank + " --samples " + o.samples + " " + o.song + out);
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.err, "");
}

} // namespace
