// kivasm on arbitrary text: it assembles or reports an AsmError; what it assembles disassembles
// and assembles again to the same block.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "music/asm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string_view source(reinterpret_cast<const char *>(data), size);
    music::Assembled first;
    try {
        first = music::assemble(source, "fuzz.kas");
    } catch (const music::AsmError &) {
        return 0;
    }
    std::string text;
    try {
        text = music::disassemble(first.bytes, first.kind, "fuzz.bin");
    } catch (const music::AsmError &e) {
        std::fprintf(stderr, "own block not disassembled: %s\n", e.what());
        std::abort();
    }
    try {
        if (music::assemble(text, "again.kas").bytes != first.bytes) {
            std::fprintf(stderr, "disassembly assembles to another block:\n%s\n", text.c_str());
            std::abort();
        }
    } catch (const music::AsmError &e) {
        std::fprintf(stderr, "disassembly does not assemble: %s\n%s\n", e.what(), text.c_str());
        std::abort();
    }
    return 0;
}
