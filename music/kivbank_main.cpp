// kivbank: builds a pointer bank and its sample data block from a manifest of WAV files.
#include "music/bank.h"
#include "music/files.h"
#include "platform/files/usage.h"

#include <cstdio>
#include <string>

namespace {

const char *kUsage = "usage: kivbank MANIFEST -o BANK [-s SAMPLES]\n"
                     "Reads the WAV files the manifest lists, one wave per line:\n"
                     "  FILE [root=NOTE] [fine=HUNDREDTHS] [loop=START-END | loop=all] [loops=N]\n"
                     "       [encoding=pcm|adpcm]\n"
                     "and writes the pointer bank to BANK and the sample data to SAMPLES (default: BANK\n"
                     "with its extension replaced by .samples).\n";

int usage(const std::string &problem) {
    return cli::mistake("kivbank", problem, kUsage);
}

// Replaces the extension only if the last dot lies in the file name itself: "music/town.bank"
// gives "music/town.samples". In "out/a.b/bank" the dot is at 5 and the last slash at 7, so the
// dot belongs to a folder and the result is "out/a.b/bank.samples".
std::string defaultSamples(const std::string &bank) {
    size_t dot = bank.rfind('.');
    size_t slash = bank.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return bank + ".samples";
    return bank.substr(0, dot) + ".samples";
}

} // namespace

int main(int argc, char **argv) {
    if (cli::asks_for_version(argc, argv))
        return cli::version("kivbank");
    std::string manifest, bank, samples;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Both options share the fetching of their value, and `a` still holds the option's name
        // for the message and for choosing the target. A repeated option replaces the earlier
        // value.
        if (a == "-o" || a == "-s") {
            if (++i >= argc)
                return usage(a + " needs a file name");
            (a == "-o" ? bank : samples) = argv[i];
        } else if (!a.empty() && a[0] == '-') {
            return usage("unknown option " + a);
        } else if (manifest.empty()) {
            manifest = a;
        } else {
            return usage("more than one manifest: " + a);
        }
    }
    if (manifest.empty() || bank.empty())
        return usage(manifest.empty() ? "no manifest" : "no output bank (-o)");
    // Has to wait for the end of the loop, as -s and -o may come in either order and the default
    // is derived from the bank's name.
    if (samples.empty())
        samples = defaultSamples(bank);
    try {
        // Bank and samples are both complete in memory before an output is opened, so a fault in
        // the manifest or in a WAV file leaves existing outputs alone. The manifest's path goes
        // along with its text because the files it lists are relative to its folder.
        music::BankFiles files = music::buildBank(
            music::readManifest(music::readText(manifest), manifest, [](const std::string &text) {
                // A warning does not stop the run: the callback prints it and returns, and the
                // bank is still built.
                std::fprintf(stderr, "kivbank: %s\n", text.c_str());
            }));
        // A bank read with another bank's samples plays noise: the two are replaced together or not at all.
        music::writeOutputFiles({{bank, files.bank}, {samples, files.samples}});
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kivbank: %s\n", e.what());
        return 1;
    }
    return 0;
}
