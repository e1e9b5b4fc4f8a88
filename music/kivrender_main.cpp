// kivrender: plays a song (or an effect) through the sequencer and the software mixer into a WAV
// file, or prints the synthesizer calls it makes (--trace).
#include "music/files.h"
#include "music/render.h"
#include "music/wav.h"
#include "platform/files/usage.h"

#include "ovi/memory.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

// Printed whole to stdout for --help and handed to cli::mistake with every usage error. The
// defaults and ranges quoted here are plain text, so a changed limit in main's parser has to be
// changed here by hand.
const char *kUsage =
    "usage: kivrender [options] SONG -o OUT.wav\n"
    "       kivrender [options] --effects FILE --effect N -o OUT.wav\n"
    "Plays a song block (or an effect) with a pointer bank and its sample block and writes\n"
    "a 16-bit stereo WAV file. Stops when the song has ended and the reverb has died away,\n"
    "or after the given length.\n"
    "  --bank FILE        pointer bank (required)\n"
    "  --samples FILE     the bank's sample data block (required)\n"
    "  --effects FILE     effect bank (effect table and priorities)\n"
    "  --effect N         start effect N (with or without a song)\n"
    "  --seconds S        render exactly S seconds\n"
    "  --frames N         run the frame handler at most N times\n"
    "  --rate HZ          output rate (default 32000)\n"
    "  --tv pal|ntsc      50 or 60 frames per second (default ntsc)\n"
    "  --master V         master volume of songs and effects (0 to 32767)\n"
    "  --channels N       channels and voices (default 16)\n"
    "  --trace            print the synthesizer calls (FRAME CALL VOICE ARGS) instead of audio\n"
    "  --no-mixer         run everything but the mixer (silent output; for measuring it)\n";

// The result becomes main's exit status, so each failed check can report and leave in a single
// return statement.
int usage(const std::string &problem) {
    return cli::mistake("kivrender", problem, kUsage);
}

} // namespace

// Options are gathered into one RenderOptions, checked as a set, then passed either to
// music::trace, which prints to stdout, or to music::renderTo, whose samples go straight into the
// WAV writer. Checks that involve several options wait until the loop is done, so options may come
// in any order.
int main(int argc, char **argv) {
    if (cli::asks_for_version(argc, argv))
        return cli::version("kivrender");
    music::RenderOptions o;
    std::string output;
    bool traceOnly = false;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // An option with a value needs an entry here as well as a branch below. Without the entry,
        // its branch would see an empty v and the value itself would be read as the next argument,
        // usually as the song.
        bool takesValue = a == "-o" || a == "--bank" || a == "--samples" || a == "--effects" ||
                          a == "--effect" || a == "--seconds" || a == "--frames" || a == "--rate" ||
                          a == "--tv" || a == "--master" || a == "--channels";
        std::string v;
        if (takesValue) {
            // The increment steps onto the value, and the loop's own increment then steps past it.
            // The value is taken whatever it looks like: "-o --trace" names an output file
            // "--trace" and does not turn tracing on.
            if (++i >= argc)
                return usage(a + " needs a value");
            v = argv[i];
        }
        double n = 0;
        if (a == "-o") {
            output = v;
        } else if (a == "--bank") {
            o.bank = v;
        } else if (a == "--samples") {
            o.samples = v;
        } else if (a == "--effects") {
            o.effects = v;
        } else if (a == "--effect") {
            if (!cli::whole_number(v, 0, 32767, n))
                return usage("--effect needs an effect number (0 to 32767)");
            o.effect = static_cast<int>(n);
        } else if (a == "--seconds") {
            // Fractions are kept, as nothing is cast here. Zero counts as a given length, because
            // the later tests look for values of 0 or more.
            if (!cli::number(v, 0, 86400, n))
                return usage("--seconds needs a length in seconds (0 to 86400)");
            o.seconds = n;
        } else if (a == "--frames") {
            if (!cli::whole_number(v, 0, 1e8, n))
                return usage("--frames needs a whole number of frames");
            o.frames = static_cast<long>(n);
        } else if (a == "--rate") {
            if (!cli::whole_number(v, 8000, 192000, n))
                return usage("--rate needs a rate in Hz (8000 to 192000)");
            o.rate = static_cast<std::uint32_t>(n);
        } else if (a == "--tv") {
            if (v != "pal" && v != "ntsc")
                return usage("--tv needs pal or ntsc");
            o.pal = v == "pal";
        } else if (a == "--master") {
            if (!cli::whole_number(v, 0, 32767, n))
                return usage("--master needs a volume (0 to 32767)");
            o.master = static_cast<int>(n);
        } else if (a == "--channels") {
            if (!cli::whole_number(v, 1, 64, n))
                return usage("--channels needs a number of channels (1 to 64)");
            o.channels = static_cast<int>(n);
        } else if (a == "--trace") {
            traceOnly = true;
        } else if (a == "--no-mixer") {
            o.mix = false;
        } else if (!a.empty() && a[0] == '-') {
            // A lone "-" ends up here too. An empty argument does not: it passes to the song
            // branch and leaves o.song empty, so a later name is still accepted.
            return usage("unknown option " + a);
        } else if (o.song.empty()) {
            o.song = a;
        } else {
            return usage("more than one song file: " + a);
        }
    }
    // A trace goes to stdout and needs no file; an -o given along with --trace is ignored.
    if (!traceOnly && output.empty())
        return usage("no output file (-o)");
    if (std::string problem = music::usageProblem(o); !problem.empty())
        return usage(problem);
    // A negative value stands for "not given" in both fields.
    if (o.seconds >= 0 && o.frames >= 0)
        return usage("give --seconds or --frames, not both");
    // Must be set before any rendering, so that a stop raises the ConsoleError caught below.
    ovi::setStopAction(ovi::StopAction::Throw);
    o.warn = [](const std::string &text) { std::fprintf(stderr, "kivrender: %s\n", text.c_str()); };
    try {
        if (traceOnly) {
            music::trace(o, stdout);
            return 0;
        }
        // The progress line rewrites itself with a carriage return, which only suits a terminal.
        // Otherwise the callback stays empty.
        bool showProgress = isatty(STDERR_FILENO);
        std::function<void(double)> progress;
        if (showProgress)
            progress = [&](double seconds) {
                std::fprintf(stderr, "\rkivrender: %s: %.1f s", output.c_str(), seconds);
            };
        bool ended = false;
        std::uint64_t frames = 0;
        // The writer lends its write function to the renderer, which calls it block by block. The
        // count n is added up as frames, not single left or right values: 64000 at a rate of 32000
        // is reported as 2.0 s.
        music::streamWav(output, o.rate, [&](const auto &write) {
            ended = music::renderTo(
                o,
                [&](const std::int16_t *samples, std::size_t n) {
                    write(samples, n);
                    frames += n;
                },
                progress);
        });
        if (showProgress)
            std::fprintf(stderr, "\rkivrender: %s: %.1f s%s\n", output.c_str(),
                         static_cast<double>(frames) / o.rate, ended ? "" : " (length limit)");
        // Stopping early is only worth a message when no limit was asked for. The exit status is
        // still 0.
        if (!ended && o.seconds < 0 && o.frames < 0)
            std::fprintf(stderr,
                         "kivrender: the song did not end within %.0f s; stopped there (use --seconds)\n",
                         music::kMaxSeconds);
    } catch (const ovi::ConsoleError &e) {
        // An effect can be played without a song, so the effect bank is named when there is no
        // song file.
        std::fprintf(stderr, "kivrender: %s: %s\n", o.song.empty() ? o.effects.c_str() : o.song.c_str(),
                     e.what());
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kivrender: %s\n", e.what());
        return 1;
    }
    return 0;
}
