// kivmidi: a Standard MIDI File and a SoundFont to a song block, a pointer bank and a sample block.
#include "music/files.h"
#include "music/midi.h"
#include "platform/files/usage.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char *kUsage =
    "usage: kivmidi SONG.mid --sf2 BANK.sf2 -o NAME [--kas] [--tracks N] [--loop START-END]\n"
    "               [--rate HZ] [--pcm]\n"
    "Turns a MIDI file (type 0 or 1) and the SoundFont's instruments into NAME.song,\n"
    "NAME.bank and NAME.samples for kivrender and the game.\n"
    "  --kas              also write the song as assembler source, NAME.kas\n"
    "  --tracks N         most sequencer tracks the song may use (1 to 256, default 16,\n"
    "                     kivrender's channel count); the quietest notes give way\n"
    "  --loop START-END   loop from beat START to beat END (default: the file's loopStart and\n"
    "                     loopEnd markers, if any)\n"
    "  --rate HZ          sample rate of the instruments (default 22050; never raised)\n"
    "  --pcm              16-bit samples instead of 4-bit ADPCM\n";

int usage(const std::string &problem) {
    return cli::mistake("kivmidi", problem, kUsage);
}

} // namespace

int main(int argc, char **argv) {
    if (cli::asks_for_version(argc, argv))
        return cli::version("kivmidi");
    // Options that are not given keep the defaults set in the struct, such as 16 tracks and a rate
    // of 22050.
    music::MidiOptions o;
    std::string name;
    // Kept out of the conversion options because convertMidi returns the source text in any case;
    // the flag only decides whether it is written.
    bool kas = false;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Fetches the value for all these options in one place, so the branches below can rely on
        // `v` being set. A new option with a value must be added here, or its value would be read
        // as the next argument.
        bool takesValue = a == "-o" || a == "--sf2" || a == "--tracks" || a == "--loop" || a == "--rate";
        std::string v;
        if (takesValue) {
            if (++i >= argc)
                return usage(a + " needs a value");
            v = argv[i];
        }
        // Receives the parsed number for whichever option this is. The range given to each check
        // keeps the later cast to an integer type within bounds.
        double n = 0;
        if (a == "-o") {
            name = v;
        } else if (a == "--sf2") {
            o.sf2 = v;
        } else if (a == "--tracks") {
            if (!cli::whole_number(v, 1, music::kMaxSongTracks, n))
                return usage("--tracks needs a number of tracks (1 to 256)");
            o.tracks = static_cast<int>(n);
        } else if (a == "--loop") {
            // The search starts at index 1 so that a leading minus is not taken for the separator.
            // "4-20" splits at 1 into 4 and 20; "-4-20" splits at 2, leaving "-4" to be tested
            // against the lower bound of 0. An empty loop such as "8-8" is refused by end <= n.
            size_t dash = v.find('-', 1);
            double end = 0;
            if (dash == std::string::npos || !cli::number(v.substr(0, dash), 0, 1e9, n) ||
                !cli::number(v.substr(dash + 1), 0, 1e9, end) || end <= n)
                return usage("--loop needs START-END in beats, START before END (for example 4-20)");
            // Set only once both ends have passed the checks; it makes the given beats take the
            // place of the file's markers.
            o.loop = true;
            o.loopStart = n;
            o.loopEnd = end;
        } else if (a == "--rate") {
            if (!cli::whole_number(v, 4000, 96000, n))
                return usage("--rate needs a sample rate in Hz (4000 to 96000)");
            o.rate = static_cast<std::uint32_t>(n);
        } else if (a == "--kas") {
            kas = true;
        } else if (a == "--pcm") {
            o.pcm = true;
        } else if (!a.empty() && a[0] == '-') {
            return usage("unknown option " + a);
        } else if (o.midi.empty()) {
            o.midi = a;
        } else {
            return usage("more than one MIDI file: " + a);
        }
    }
    if (o.midi.empty())
        return usage("no MIDI file");
    if (o.sf2.empty())
        return usage("no SoundFont (--sf2)");
    if (name.empty())
        return usage("no output name (-o)");
    try {
        // The whole conversion happens in memory before the first write, so an unreadable input or
        // a song beyond the limits leaves existing outputs untouched.
        music::MidiSong song = music::convertMidi(o);
        // The converter's texts start with the file name and carry no "warning:" of their own, so
        // it is added here.
        for (const std::string &w : song.warnings)
            std::fprintf(stderr, "kivmidi: warning: %s\n", w.c_str());
        // The extensions are appended to the name as given, with nothing stripped: "town.v2"
        // becomes "town.v2.samples", "town.v2.bank" and "town.v2.song".
        music::writeOutputFile(name + ".samples", song.bank.samples);
        music::writeOutputFile(name + ".bank", song.bank.bank);
        music::writeOutputFile(name + ".song", song.song);
        if (kas)
            music::writeOutputFile(
                name + ".kas",
                std::span(reinterpret_cast<const std::uint8_t *>(song.source.data()), song.source.size()));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kivmidi: %s\n", e.what());
        return 1;
    }
    return 0;
}
