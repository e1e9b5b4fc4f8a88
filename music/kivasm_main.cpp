// kivasm: assembles a song or effect source into its binary block, or (-d) disassembles one.
#include "music/asm.h"
#include "music/files.h"
#include "platform/files/usage.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char *kUsage = "usage: kivasm SOURCE -o OUTPUT\n"
                     "       kivasm -d [--song | --effects] BINARY [-o SOURCE]\n"
                     "Assembles a song (.track sections) or an effect bank (.effect sections) into the\n"
                     "binary the sequencer plays; -d turns a binary back into source (standard output\n"
                     "unless -o is given). The source language is described in music/README.md.\n";

// Callers return this result straight from main, which makes it the exit status of the program.
int usage(const std::string &problem) {
    return cli::mistake("kivasm", problem, kUsage);
}

// A block whose kind was guessed and that does not read as an effect bank either is neither: say
// so rather than report the effect bank reading's complaint alone.
std::string disassembleBlock(const std::vector<std::uint8_t> &block, music::BlockKind kind, bool guessed,
                             const std::string &input) {
    try {
        std::vector<std::string> warnings;
        std::string text = music::disassemble(block, kind, input, &warnings);
        // Reached only when the whole block could be disassembled. Warnings go to standard error
        // because the source text itself may be going to standard output.
        for (const std::string &warning : warnings)
            std::fprintf(stderr, "kivasm: warning: %s\n", warning.c_str());
        return text;
    } catch (const music::AsmError &e) {
        // With --song or --effects the user named the kind, so the original message already fits
        // and the same exception goes on to main.
        if (!guessed)
            throw;
        std::string why = e.what();
        // Messages about binaries begin with the file name, and the new message puts it in front
        // again. For input a.bin, "a.bin: bad offset" is cut to "bad offset" and ends up in the
        // brackets; the 2 covers the colon and the space.
        if (why.starts_with(input + ": "))
            why.erase(0, input.size() + 2);
        throw music::ToolError(input + ": neither a song block nor an effect bank (" + why + ")");
    }
}

} // namespace

int main(int argc, char **argv) {
    if (cli::asks_for_version(argc, argv))
        return cli::version("kivasm");
    bool disassemble = false;
    // An int, so that -1 can stand beside the enum's values Song (0) and Effects (1). If both
    // options are given, the later one wins.
    int forced = -1; // -1 guess, else a music::BlockKind
    std::string input, output;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "-d") {
            disassemble = true;
        } else if (a == "--song") {
            forced = static_cast<int>(music::BlockKind::Song);
        } else if (a == "--effects") {
            forced = static_cast<int>(music::BlockKind::Effects);
        } else if (a == "-o") {
            // Takes the next argument whatever it looks like, so "-o -d" names a file called "-d"
            // and does not switch to disassembling.
            if (++i >= argc)
                return usage("-o needs a file name");
            if (!output.empty())
                return usage("-o given twice");
            output = argv[i];
        } else if (!a.empty() && a[0] == '-') {
            // A lone "-" lands here too: it is refused as an option, not taken as standard input.
            return usage(("unknown option " + a).c_str());
        } else if (input.empty()) {
            input = a;
        } else {
            return usage(("more than one input: " + a).c_str());
        }
    }
    if (input.empty())
        return usage("no input file");
    // Checked after the loop because -d may follow the other arguments. Disassembling needs no -o,
    // since its text can go to standard output.
    if (!disassemble && output.empty())
        return usage("no output file (-o)");
    try {
        if (disassemble) {
            std::vector<std::uint8_t> block = music::readFile(input);
            music::BlockKind kind =
                forced < 0 ? music::guessKind(block) : static_cast<music::BlockKind>(forced);
            // `forced < 0` tells the function that the kind was a guess, which decides how a
            // failure is worded.
            std::string text = disassembleBlock(block, kind, forced < 0, input);
            if (output.empty()) {
                // fwrite may only have filled the stream's buffer. The flush pushes the text out
                // here, so that a full disk, for example, is reported as an error instead of
                // ending in status 0.
                if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
                    std::fflush(stdout) != 0)
                    throw music::ToolError(std::string("standard output: cannot write: ") +
                                           std::strerror(errno));
            } else {
                // The span only points into `text`, which must therefore live until the write has
                // returned.
                music::writeOutputFile(
                    output, std::span(reinterpret_cast<const std::uint8_t *>(text.data()), text.size()));
            }
            return 0;
        }
        music::Assembled result = music::assemble(music::readText(input), input);
        // These messages already contain "warning:", unlike those from disassemble, so only the
        // program name is put in front.
        for (const std::string &warning : result.warnings)
            std::fprintf(stderr, "kivasm: %s\n", warning.c_str());
        music::writeOutputFile(output, result.bytes);
    } catch (const std::exception &e) {
        // ToolError and AsmError both derive from std::runtime_error, so this one handler turns
        // either into a single line and status 1.
        std::fprintf(stderr, "kivasm: %s\n", e.what());
        return 1;
    }
    return 0;
}
