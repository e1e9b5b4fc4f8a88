// kivmidi: MIDI files built here, played with a General MIDI SoundFont, checked in the player's
// synthesizer trace (which wave starts when, at what pitch and volume), and every song checked to
// come back byte for byte through the disassembler and the assembler.
#include "midi_writer.h"
#include "music_support.h"

#include "kiv_layout.h"
#include "music/files.h"
#include "music/midi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <sys/wait.h>

namespace {

using namespace miditest;
using musictest::exists;
using musictest::TempDir;

constexpr int kPpqn = 96;
constexpr long kBeat = kPpqn;
constexpr double kFramesPerBeatAt120 = 30; // 60 frames per second, half a second a beat

// One synthesizer call of the trace.
struct Call {
    long frame;
    std::string call;
    int voice;
    std::vector<double> args;
};

// A voice's note as the trace shows it: start frame, wave record, the key it sounds (the first pitch
// ratio sent, on the wave's tuning from the bank) and the loudest volume it reached.
struct Sounded {
    long frame;
    int voice;
    std::uint32_t record;
    // -1 means that no pitch has been seen yet; convert() fills it in from the first one and
    // leaves it alone after that.
    double key = -1;
    double loudest = 0;
};

struct Converted {
    music::MidiSong song;
    std::vector<Call> calls;
    std::vector<Sounded> notes;
};

std::uint32_t word(const music::Bytes &b, size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

// The note at which a wave record's wave plays at its natural rate: its root less its fine tune.
double root(const music::Bytes &bank, std::uint32_t record) {
    // Bank header words: the number of waves at 32, then the offsets of the tuning bytes, the fine
    // tuning and the table of wave records.
    std::uint32_t waves = word(bank, 32), tuning = word(bank, 36), fine = word(bank, 40),
                  table = word(bank, 44);
    for (std::uint32_t i = 0; i < waves; i++) {
        // Tuning has one signed byte per wave, fine tuning one every four bytes, in hundredths of
        // a semitone. A tuning of -12 and a fine tune of 0 give 48 + 12 = 60.
        if (word(bank, table + 4 * i) == record)
            return 48 - static_cast<std::int8_t>(bank[tuning + i]) -
                   static_cast<std::int8_t>(bank[fine + 4 * i]) / 100.0;
    }
    ADD_FAILURE() << "no wave has record " << record;
    return 0;
}

// Gives each test its own folder. options() writes the MIDI file and names it, convert() turns it
// into the song, bank and samples and reads the trace of their playback, and rendering() points at
// the three files convert() wrote, so it is of use after convert().
class Midi : public ::testing::Test {
protected:
    TempDir dir;

    // Uses the same file name at each call, so options made earlier read whatever was written
    // last; the loop test relies on this.
    music::MidiOptions options(const std::vector<std::vector<Event>> &tracks) {
        writeMidi(dir.path("song.mid"), kPpqn, tracks);
        music::MidiOptions o;
        o.midi = dir.path("song.mid");
        o.sf2 = SOUNDFONT;
        return o;
    }

    music::RenderOptions rendering() const {
        music::RenderOptions r;
        r.song = dir.path("t.song");
        r.bank = dir.path("t.bank");
        r.samples = dir.path("t.samples");
        return r;
    }

    // Converts, checks the song's round trips, and traces `frames` frames of it.
    Converted convert(const music::MidiOptions &o, long frames = -1) {
        Converted c{music::convertMidi(o), {}, {}};
        // Both round trips are checked for each song that passes through here: the converter's own
        // source must assemble to its bytes, and so must the disassembler's text. A warning from
        // the assembler, such as one for a silent note, fails the test too.
        music::Assembled again = music::assemble(c.song.source, "song.kas");
        EXPECT_EQ(again.bytes, c.song.song) << "the source assembles to the song";
        for (const std::string &w : again.warnings)
            ADD_FAILURE() << "the assembler warns: " << w;
        std::string shown = music::disassemble(c.song.song, music::BlockKind::Song, "song");
        EXPECT_EQ(music::assemble(shown, "shown.kas").bytes, c.song.song) << "disassembled song reassembles";
        dir.write("t.song", c.song.song);
        dir.write("t.bank", c.song.bank.bank);
        dir.write("t.samples", c.song.bank.samples);
        music::RenderOptions r = rendering();
        r.frames = frames;
        std::FILE *out = std::tmpfile();
        music::trace(r, out);
        // The stream was just written to, and C requires repositioning before the same stream is
        // read.
        std::rewind(out);
        char line[256];
        // Maps a voice to the index of the note it plays. An index stays valid when c.notes grows,
        // where a pointer or reference might not.
        std::map<int, size_t> playing;
        while (std::fgets(line, sizeof line, out)) {
            std::istringstream in(line);
            Call call;
            in >> call.frame >> call.call >> call.voice;
            std::string arg;
            while (in >> arg)
                call.args.push_back(std::stod(arg, nullptr));
            // A start opens a new note and takes over the voice, so the pitch and volume calls
            // that follow on that voice count for it. Calls on a voice that has not started a note
            // are kept in c.calls but belong to no note.
            if (call.call == "start") {
                c.notes.push_back({call.frame, call.voice, static_cast<std::uint32_t>(call.args[0])});
                playing[call.voice] = c.notes.size() - 1;
            } else if (call.call == "pitch" && playing.count(call.voice)) {
                Sounded &s = c.notes[playing[call.voice]];
                // Takes the first pitch alone, so a later bend does not move the key. A ratio of 1
                // is the wave's natural key from root(), and a ratio of 2 is 12 semitones above
                // it.
                if (s.key < 0)
                    s.key = 12 * std::log2(call.args[0]) + root(c.song.bank.bank, s.record);
            } else if (call.call == "vol" && playing.count(call.voice)) {
                Sounded &s = c.notes[playing[call.voice]];
                s.loudest = std::max(s.loudest, call.args[0]);
            }
            c.calls.push_back(call);
        }
        std::fclose(out);
        return c;
    }
};

// The distance between two pitch ratios, positive when `to` is higher: from 1 to 2 is 12.
double semitones(double from, double to) {
    return 12 * std::log2(to / from);
}

TEST_F(Midi, ScaleStartsEachNoteOnTheBeatAtItsPitch) {
    std::vector<Event> t{tempo(0, 120), program(0, 0, 0)};
    const int keys[] = {60, 62, 64, 65, 67, 69, 71, 72};
    // Notes last three quarters of a beat, so one ends before the next begins.
    for (int i = 0; i < 8; i++)
        note(t, i * kBeat, kBeat * 3 / 4, 0, keys[i], 100);
    Converted c = convert(options({t}));
    ASSERT_EQ(c.notes.size(), 8u);
    for (int i = 0; i < 8; i++) {
        // At 120 bpm and 60 frames per second a beat is 30 frames; one frame either way is allowed
        // for rounding.
        EXPECT_NEAR(c.notes[i].frame, i * kFramesPerBeatAt120, 1) << "note " << i;
        EXPECT_NEAR(c.notes[i].key, keys[i], 0.05) << "note " << i;
    }
    EXPECT_EQ(c.song.warnings.size(), 0u);
    // The samples keep the SoundFont's tuning: A4 sounds at 440 Hz.
    music::Rendered audio = music::render(rendering());
    // A4 is note 5, so it starts after 5 half seconds, at sample 80000. Skipping 3200 more leaves
    // out its attack, and 8192 samples (0.256 s) end before the note does at 0.375 s.
    std::vector<double> a4 = musictest::mono(audio.samples, 32000 * 5 / 2 + 3200, 8192);
    // The spectrum's bins are 32000 / 8192, about 3.9 Hz, apart, and the next semitone is some 26
    // Hz away, so 4 Hz is enough to tell a wrong key.
    EXPECT_NEAR(musictest::peakFrequency(a4, 32000), 440, 4);
}

TEST_F(Midi, ChordSpreadsOverTracksAndTheCapDropsTheQuietest) {
    std::vector<Event> t{program(0, 0, 48)};
    note(t, 0, 2 * kBeat, 0, 60, 100);
    note(t, 0, 2 * kBeat, 0, 64, 50);
    note(t, 0, 2 * kBeat, 0, 67, 90);
    music::MidiOptions o = options({t});
    Converted all = convert(o);
    ASSERT_EQ(all.notes.size(), 3u);
    std::vector<double> keys;
    for (const Sounded &s : all.notes) {
        EXPECT_EQ(s.frame, 0);
        keys.push_back(s.key);
    }
    // The three notes start on the same frame, so their order in the trace says nothing about
    // pitch.
    std::sort(keys.begin(), keys.end());
    EXPECT_NEAR(keys[0], 60, 0.05);
    EXPECT_NEAR(keys[1], 64, 0.05);
    EXPECT_NEAR(keys[2], 67, 0.05);
    // Two tracks for three notes at once: E4 has the lowest velocity, 50, and must be the one to
    // go.
    o.tracks = 2;
    Converted capped = convert(o);
    ASSERT_EQ(capped.notes.size(), 2u);
    for (const Sounded &s : capped.notes)
        EXPECT_GT(std::abs(s.key - 64), 0.5) << "E4, the quietest, gives way";
    ASSERT_EQ(capped.song.warnings.size(), 1u);
    // The message counts channels from 1, so channel 0 of the file appears as channel 1.
    EXPECT_NE(
        capped.song.warnings[0].find(
            "channel 1 plays more notes at once than its 2 tracks; 1 quieter note left out or cut short"),
        std::string::npos)
        << capped.song.warnings[0];
}

TEST_F(Midi, DrumsPlayThroughADrumMapOnTheirOwnSamples) {
    // Channel 9 is General MIDI's percussion channel, where the key selects the instrument: 36 is
    // a bass drum, 38 a snare and 42 a closed hi-hat.
    std::vector<Event> t;
    for (int i = 0; i < 8; i++) {
        note(t, i * kBeat / 2, kBeat / 4, 9, i % 2 ? 38 : 36, 110);
        note(t, i * kBeat / 2, kBeat / 8, 9, 42, 70);
    }
    Converted c = convert(options({t}));
    EXPECT_NE(c.song.source.find(".drummap"), std::string::npos);
    EXPECT_NE(c.song.source.find("drums d120"), std::string::npos);
    ASSERT_EQ(c.notes.size(), 16u);
    // Grouped by exact frame, so the two hits of a step must start together: 16 notes have to fall
    // into 8 groups of two.
    std::map<long, std::vector<std::uint32_t>> byFrame;
    for (const Sounded &s : c.notes)
        byFrame[s.frame].push_back(s.record);
    ASSERT_EQ(byFrame.size(), 8u);
    long i = 0;
    std::set<std::uint32_t> records;
    for (auto &[frame, recs] : byFrame) {
        // The file sets no tempo, and MIDI's default is 120 bpm, so half a beat is 15 frames.
        EXPECT_NEAR(frame, i++ * kFramesPerBeatAt120 / 2, 1);
        EXPECT_EQ(recs.size(), 2u);
        records.insert(recs.begin(), recs.end());
    }
    EXPECT_EQ(records.size(), 3u) << "kick, snare and hi-hat each have a sample";
}

TEST_F(Midi, TempoChangeMovesTheBeatsAndTypeOneFilesMergeTheirTracks) {
    std::vector<Event> conductor{tempo(0, 120), tempo(2 * kBeat, 60)};
    std::vector<Event> melody;
    for (int i = 0; i < 4; i++)
        note(melody, i * kBeat, kBeat, 0, 60 + i, 100); // legato: the tempo change falls inside no rest
    Converted c = convert(options({conductor, melody}));
    ASSERT_EQ(c.notes.size(), 4u);
    // Two beats at 120 bpm take 30 frames each, then a beat at 60 bpm takes 60: the fourth note
    // starts at 60 + 60 = 120.
    const double frames[] = {0, 30, 60, 120};
    for (int i = 0; i < 4; i++)
        EXPECT_NEAR(c.notes[i].frame, frames[i], 1) << "note " << i;
    EXPECT_NE(c.song.source.find("tempo 60"), std::string::npos);

    // A change while every track sounds gets a conductor track of its own.
    std::vector<Event> held{tempo(0, 120), tempo(kBeat, 60)};
    // This note sounds across the tempo change at beat 1, so its own track has no free place for
    // the command.
    note(held, 0, 2 * kBeat, 0, 60, 100);
    note(held, 4 * kBeat, kBeat, 0, 62, 100);
    Converted h = convert(options({held}));
    ASSERT_EQ(h.notes.size(), 2u);
    // One beat at 120 bpm and three at 60 bpm come before beat 4: 30 + 180 = 210 frames.
    EXPECT_NEAR(h.notes[1].frame, 30 + 3 * 60, 1);
    size_t change = h.song.source.find("tempo 60");
    ASSERT_NE(change, std::string::npos);
    // Cuts out the section around the change, from its .track line to the next directive. If none
    // follows, `to` is npos and substr() takes the rest of the source.
    size_t from = h.song.source.rfind(".track", change), to = h.song.source.find("\n.", change);
    std::istringstream section(h.song.source.substr(from, to - from));
    // A colon marks a note with a length or a label. Allowing `rel:` alone shows that this track
    // waits and plays no notes.
    for (std::string token; section >> token;)
        EXPECT_TRUE(token.find(':') == std::string::npos || token.rfind("rel:", 0) == 0)
            << "the track with the change plays " << token;
}

TEST_F(Midi, BendFollowsTheRangeSetThroughRpnZero) {
    // Controllers 101 and 100 select registered parameter 0, the bend range, and controller 6 then
    // sets it to 12 semitones. They share pulse 0, so the order written here matters, and
    // writeMidi() keeps it.
    std::vector<Event> t{controller(0, 0, 101, 0), controller(0, 0, 100, 0), controller(0, 0, 6, 12)};
    note(t, 0, 2 * kBeat, 0, 60, 100);
    t.push_back(bend(kBeat, 0, 8192 + 4096)); // half way up: 6 semitones at a range of 12
    Converted c = convert(options({t}));
    ASSERT_EQ(c.notes.size(), 1u);
    std::vector<double> ratios;
    for (const Call &call : c.calls)
        if (call.call == "pitch")
            ratios.push_back(call.args[0]);
    ASSERT_GE(ratios.size(), 2u);
    // The first ratio is the unbent note and the last one the bent note; 6 semitones is a factor
    // of about 1.41.
    EXPECT_NEAR(semitones(ratios.front(), ratios.back()), 6, 0.1);
    EXPECT_NE(c.song.source.find("bendrange 12"), std::string::npos);
}

TEST_F(Midi, VelocityAndChannelVolumeScaleTheLevel) {
    std::vector<Event> t{program(0, 0, 19)}; // an organ: it holds its level
    note(t, 0, kBeat, 0, 60, 120);
    note(t, 2 * kBeat, kBeat, 0, 60, 60);
    // Controller 7 is the channel volume. It is pushed before the third note, which has the same
    // pulse, and so takes effect before the note starts.
    t.push_back(controller(4 * kBeat, 0, 7, 50));
    note(t, 4 * kBeat, kBeat, 0, 60, 120);
    Converted c = convert(options({t}));
    ASSERT_EQ(c.notes.size(), 3u);
    // Both follow a synthesizer's concave curve: amplitude (v / 127) squared.
    EXPECT_NEAR(c.notes[1].loudest / c.notes[0].loudest, 0.25, 0.03);
    // The first and third notes have the same velocity, so the ratio shows the channel volume
    // alone: 50 against the General MIDI default of 100, squared, is 0.25.
    EXPECT_NEAR(c.notes[2].loudest / c.notes[0].loudest, std::pow(50.0 / 100, 2), 0.03);
}

TEST_F(Midi, LoopFromMarkersOrTheCommandLineRepeatsItsBeats) {
    // The markers are pushed first so that the second pass can leave them out by skipping two
    // events.
    std::vector<Event> t{marker(kBeat, "loopStart"), marker(3 * kBeat, "loopEnd")};
    for (int i = 0; i < 4; i++)
        note(t, i * kBeat, kBeat / 2, 0, 60 + 2 * i, 100);
    music::MidiOptions o = options({t});
    // The first pass takes the loop from the markers, the second from the options; both must play
    // alike.
    for (int pass = 0; pass < 2; pass++) {
        // A looping song does not end by itself, so the trace gets a limit: 200 frames reach past
        // the sixth note at frame 150.
        Converted c = convert(o, 200);
        ASSERT_GE(c.notes.size(), 6u);
        const double frames[] = {0, 30, 60, 90, 120, 150};
        // The loop covers beats 1 and 2, so steps 2 and 4 come back in turn. The note of step 6
        // starts on beat 3, where the loop ends, and is not heard.
        const int steps[] = {0, 2, 4, 2, 4, 2};
        for (int i = 0; i < 6; i++) {
            EXPECT_NEAR(c.notes[i].frame, frames[i], 1) << "pass " << pass << " note " << i;
            EXPECT_NEAR(c.notes[i].key, 60 + steps[i], 0.05) << "pass " << pass << " note " << i;
        }
        // Prepares the next pass: the same file without its markers, with the loop given in beats
        // instead.
        writeMidi(dir.path("song.mid"), kPpqn, {{t.begin() + 2, t.end()}});
        o.loop = true;
        o.loopStart = 1;
        o.loopEnd = 3;
    }
}

TEST_F(Midi, HighNotesStayWithinThePitchLimit) {
    // A zone stretched far above its root must still play: the player plays a wave at most at
    // twice its natural rate, so such a wave is declared higher.
    std::vector<Event> t{program(0, 0, 73)};
    note(t, 0, kBeat, 0, 96, 100);
    note(t, kBeat, kBeat, 0, 108, 100);
    Converted c = convert(options({t}));
    ASSERT_EQ(c.notes.size(), 2u);
    for (const Call &call : c.calls) {
        if (call.call == "pitch") {
            EXPECT_LE(call.args[0], 2.0);
        }
    }
    // The key is worked out from the ratio and the bank's tuning, so a wave declared higher passes
    // only if ratio and tuning still add up to the written key.
    EXPECT_NEAR(c.notes[0].key, 96, 0.05) << "key 96 (the release event's byte) still plays C7";
    EXPECT_NEAR(c.notes[1].key, 108, 0.05);
}

TEST_F(Midi, WarningsAndLimits) {
    // Controller 0 is the bank select and has to come before the program change it applies to.
    std::vector<Event> missing{controller(0, 0, 0, 5), program(0, 0, 0)};
    note(missing, 0, kBeat, 0, 60, 100);
    music::MidiSong song = music::convertMidi(options({missing}));
    ASSERT_EQ(song.warnings.size(), 1u);
    EXPECT_NE(song.warnings[0].find("has no program 0 in bank 5 (channel 1); using"), std::string::npos)
        << song.warnings[0];

    std::vector<Event> endless;
    // The note lasts 800 beats, or 76800 pulses.
    note(endless, 0, 400 * kBeat * 2, 0, 60, 100);
    try {
        music::convertMidi(options({endless}));
        ADD_FAILURE() << "a note past the sequencer's longest was accepted";
    } catch (const music::ToolError &e) {
        EXPECT_NE(std::string(e.what()).find("the sequencer's longest note is 32766"), std::string::npos)
            << e.what();
    }

    std::vector<Event> two;
    note(two, 0, kBeat, 0, 60, 100);
    note(two, 0, kBeat, 1, 64, 100);
    music::MidiOptions o = options({two});
    // Each channel needs a track of its own, so a limit of one cannot be met by leaving out notes.
    o.tracks = 1;
    EXPECT_THROW(music::convertMidi(o), music::ToolError) << "two channels cannot share one track";
}

// The exit status of a run, or -1 if the program did not exit normally, and what it wrote to
// standard error.
struct Outcome {
    int status;
    std::string err;
};

Outcome run(const TempDir &dir, const std::string &args) {
    std::string errFile = dir.path("stderr.txt");
    // The command goes through the shell unquoted, so the paths in `args` must be free of spaces.
    // The error file is overwritten by each run.
    int raw = std::system((std::string(KIVMIDI) + " " + args + " 2>" + errFile).c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, exists(errFile) ? music::readText(errFile) : ""};
}

TEST_F(Midi, ProgramWritesItsFilesOrNothing) {
    std::vector<Event> t;
    note(t, 0, kBeat, 0, 60, 100);
    writeMidi(dir.path("ok.mid"), kPpqn, {t});
    dir.write("junk.mid", std::string("MThd but not really"));
    writeMidi(dir.path("silent.mid"), kPpqn, {{tempo(0, 100), program(0, 0, 3)}});
    const std::string sf2 = std::string(" --sf2 ") + SOUNDFONT;
    // Stops the test on failure, because the checks that follow read the files this run writes.
    ASSERT_EQ(run(dir, dir.path("ok.mid") + sf2 + " -o " + dir.path("out") + " --kas --pcm").status, 0);
    for (const char *ext : {".song", ".bank", ".samples", ".kas"})
        EXPECT_TRUE(exists(dir.path(std::string("out") + ext))) << ext;
    // The .kas file is the source of the song, so assembling it must give the bytes of the .song
    // file.
    EXPECT_EQ(music::assemble(music::readText(dir.path("out.kas")), "out.kas").bytes,
              music::readFile(dir.path("out.song")));

    struct Case {
        std::string args;
        int status;
        std::string message;
    };
    // Status 1 stands for an input that cannot be read, 2 for a mistake in the arguments. In the
    // second row a valid MIDI file is passed as the SoundFont.
    const Case cases[] = {
        {dir.path("junk.mid") + sf2 + " -o " + dir.path("bad"), 1, "junk.mid: cannot read as a MIDI file"},
        {dir.path("ok.mid") + " --sf2 " + dir.path("ok.mid") + " -o " + dir.path("bad"), 1,
         "ok.mid: cannot read as a SoundFont"},
        {dir.path("nothere.mid") + sf2 + " -o " + dir.path("bad"), 1,
         "nothere.mid: cannot read as a MIDI file"},
        {dir.path("ok.mid") + sf2, 2, "no output name (-o)"},
        {dir.path("ok.mid") + sf2 + " -o x --loop 5-2", 2, "--loop needs START-END"},
        {dir.path("ok.mid") + sf2 + " -o x --tracks 0", 2, "--tracks needs"},
    };
    for (const Case &c : cases) {
        Outcome r = run(dir, c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // The failed conversions named `bad` as their output, and none of them may leave a file
    // behind, not even a partial one.
    for (const char *ext : {".song", ".bank", ".samples"})
        EXPECT_FALSE(exists(dir.path(std::string("bad") + ext))) << ext;
}

} // namespace
