// The disassembler on arbitrary bytes, as a song block and as an effect bank: it gives text or an
// AsmError.
#include <span>

#include "music/asm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::span<const std::uint8_t> block(data, size);
    for (music::BlockKind kind : {music::BlockKind::Song, music::BlockKind::Effects}) {
        try {
            music::disassemble(block, kind, "fuzz.bin");
        } catch (const music::AsmError &) {
        }
    }
    music::guessKind(block);
    return 0;
}
