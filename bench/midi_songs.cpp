// Writes the songs of bench/midi.sh into a folder: a melody, chords with the sustain pedal, a drum
// groove, a piece with tempo changes, bends, swells and pans, and a small band with program
// changes. Deterministic: the same files every run.
#include "midi_writer.h"

#include <cstdio>
#include <string>

namespace {

using namespace miditest;

constexpr int kPpqn = 480;
constexpr long kBeat = kPpqn;

// A fixed pseudo-random sequence, so the songs vary but never change.
struct Dice {
    unsigned state = 12345;
    int roll(int n) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<unsigned>(n));
    }
};

const int kMajor[] = {0, 2, 4, 5, 7, 9, 11};

int scaleKey(int base, int degree) {
    int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
    return base + 12 * octave + kMajor[degree - 7 * octave];
}

std::vector<Event> melody(int channel, int programNumber, int bars, long unit, Dice &dice, int base = 60) {
    std::vector<Event> t{program(0, channel, programNumber)};
    int degree = 0;
    for (long at = 0; at < bars * 4 * kBeat;) {
        long length = unit * (1 + dice.roll(3));
        degree = std::max(-5, std::min(12, degree + dice.roll(5) - 2));
        note(t, at, length * 9 / 10, channel, scaleKey(base, degree), 70 + dice.roll(50));
        at += length;
    }
    return t;
}

// I V vi IV in C, each chord a bar, with the pedal held through each bar.
std::vector<Event> chords(int channel, int programNumber, int bars, bool pedal) {
    const int roots[] = {60, 55, 57, 53};
    std::vector<Event> t{program(0, channel, programNumber)};
    for (int bar = 0; bar < bars; bar++) {
        long at = bar * 4 * kBeat;
        int root = roots[bar % 4];
        bool minor = bar % 4 == 2;
        for (int k : {0, minor ? 3 : 4, 7, 12})
            note(t, at, pedal ? 2 * kBeat : 4 * kBeat - 20, channel, root + k, 80);
        if (pedal) {
            t.push_back(controller(at + 10, channel, 64, 127));
            t.push_back(controller(at + 4 * kBeat - 10, channel, 64, 0));
        }
    }
    return t;
}

std::vector<Event> bass(int channel, int bars) {
    const int roots[] = {36, 43, 45, 41};
    std::vector<Event> t{program(0, channel, 33)};
    for (int bar = 0; bar < bars; bar++)
        for (int b = 0; b < 4; b++)
            note(t, (bar * 4 + b) * kBeat, kBeat * 3 / 4, channel, roots[bar % 4] + (b == 2 ? 7 : 0), 100);
    return t;
}

std::vector<Event> drums(int bars, Dice &dice) {
    std::vector<Event> t;
    for (int bar = 0; bar < bars; bar++) {
        for (int eighth = 0; eighth < 8; eighth++) {
            long at = (bar * 8 + eighth) * kBeat / 2;
            note(t, at, kBeat / 4, 9, 42, 60 + dice.roll(30)); // closed hi-hat
            if (eighth == 0 || eighth == 5)
                note(t, at, kBeat / 4, 9, 36, 115); // kick
            if (eighth == 2 || eighth == 6)
                note(t, at, kBeat / 4, 9, 38, 105); // snare
        }
        if (bar % 4 == 3) // a tom fill, then a crash on the next bar
            for (int k = 0; k < 4; k++)
                note(t, bar * 4 * kBeat + 3 * kBeat + k * kBeat / 4, kBeat / 4, 9, 50 - 2 * k, 100);
        if (bar % 4 == 0)
            note(t, bar * 4 * kBeat, kBeat, 9, 49, 100);
    }
    return t;
}

void write(const std::string &folder, const std::string &name,
           const std::vector<std::vector<Event>> &tracks) {
    writeMidi(folder + "/" + name + ".mid", kPpqn, tracks);
}

} // namespace

int main(int argc, char **argv) try {
    const char *usage = "usage: midi_bench_songs FOLDER\n"
                        "Writes melody.mid, chords.mid, drums.mid, tempo.mid and band.mid into FOLDER.\n";
    if (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help")) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc != 2 || argv[1][0] == '-') {
        std::fputs(usage, stderr);
        return 2;
    }
    std::string folder = argv[1];
    Dice dice;

    write(folder, "melody", {{tempo(0, 120)}, melody(0, 0, 12, kBeat / 2, dice)});

    write(folder, "chords", {{tempo(0, 90)}, chords(0, 48, 8, false), chords(1, 0, 8, true), bass(2, 8)});

    write(folder, "drums", {{tempo(0, 100)}, drums(12, dice), bass(1, 12)});

    // Tempo steps up and back down; a lead that bends and swells, chords that pan across.
    std::vector<Event> conductor;
    const double tempos[] = {80, 96, 112, 128, 140, 120, 100, 84};
    for (int i = 0; i < 8; i++)
        conductor.push_back(tempo(i * 4 * kBeat, tempos[i]));
    std::vector<Event> lead = melody(0, 73, 8, kBeat, dice, 72);
    lead.push_back(controller(0, 0, 101, 0));
    lead.push_back(controller(0, 0, 100, 0));
    lead.push_back(controller(0, 0, 6, 2));
    for (int bar = 0; bar < 8; bar++) {
        for (int k = 0; k <= 8; k++) // a bend up and back over the bar's last beat
            lead.push_back(
                bend(bar * 4 * kBeat + 3 * kBeat + k * kBeat / 8, 0, 8192 + (k <= 4 ? k : 8 - k) * 1000));
        for (int k = 0; k < 8; k++) // a swell over each bar
            lead.push_back(controller(bar * 4 * kBeat + k * kBeat / 2, 0, 11, 70 + 7 * k));
    }
    std::vector<Event> pads = chords(1, 89, 8, false);
    for (int k = 0; k < 32; k++)
        pads.push_back(controller(k * kBeat, 1, 10, (k * 16) % 128));
    write(folder, "tempo", {conductor, lead, pads, bass(2, 8)});

    // A band: drums, bass, piano chords and a lead that changes instrument half way.
    std::vector<Event> band = melody(3, 65, 16, kBeat / 2, dice, 67);
    band.push_back(program(8 * 4 * kBeat, 3, 56));
    write(folder, "band", {{tempo(0, 108)}, drums(16, dice), bass(1, 16), chords(2, 4, 16, true), band});
    return 0;
} catch (const std::exception &e) {
    std::fprintf(stderr, "midi_bench_songs: %s\n", e.what());
    return 1;
}
