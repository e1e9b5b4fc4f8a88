// The sequencer plays arbitrary bytes, as a song block and as effect 0, with a fixed pointer bank,
// for a bounded number of frames. Bad data must end in a stop of the bounds-checked console
// memory (ovi::ConsoleError), never in a crash or an access outside the arena.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "kiv.h"
#include "ovi/audio.h"
#include "ovi/memory.h"
#include "ovi/os.h"

namespace {

constexpr u32 kFrames = 120;

void put32(std::vector<u8> &b, u32 v) {
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(u8(v >> s));
}

// Four 16-bit PCM waves: header, tuning bytes, fine tunes, wave table, wave records.
void load_bank() {
    std::vector<u8> samples;
    for (int i = 0; i < 64; i++) {
        samples.push_back(u8((i * 512) >> 8));
        samples.push_back(0);
    }
    u32 sample_block = ovi::loadBuffer(samples.data(), u32(samples.size()));
    constexpr u32 waves = 4, tuning_at = 48, fine_at = 52, table_at = fine_at + 4 * waves,
                  records_at = table_at + 4 * waves;
    std::vector<u8> b;
    for (int k = 0; k < 8; k++)
        put32(b, 0);
    put32(b, waves);
    put32(b, tuning_at);
    put32(b, fine_at);
    put32(b, table_at);
    for (u32 i = 0; i < waves; i++)
        b.push_back(0xF4);
    for (u32 i = 0; i < waves; i++)
        put32(b, 0);
    for (u32 i = 0; i < waves; i++)
        put32(b, records_at + 20 * i);
    for (u32 i = 0; i < waves; i++) {
        put32(b, 16 * i);
        put32(b, 32);
        put32(b, 0x01000000);
        put32(b, 0);
        put32(b, 0);
    }
    u32 bank = ovi::loadBuffer(b.data(), u32(b.size()));
    KivBankInitialize(bank, sample_block);
    kiv_default_bank = kiv_init_bank = bank;
}

// A fresh console with the library on four channels; effect 0 is the given sequence.
void start(const std::uint8_t *data, std::size_t size, u32 &block) {
    ovi::ConsoleSetup setup;
    ovi::consoleReset(setup);
    block = ovi::loadBuffer(data, u32(size));
    std::vector<u8> table, priorities;
    put32(table, block);
    put32(priorities, 1);
    KivInitConfig config{};
    config.channel_count = 4;
    config.voice_priority = 5;
    config.effects = ovi::loadBuffer(table.data(), 4);
    config.priorities = ovi::loadBuffer(priorities.data(), 4);
    KivInitialize(&config);
    load_bank();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static bool once = (ovi::setStopAction(ovi::StopAction::Throw), true);
    (void)once;
    if (size == 0 || size > 65536)
        return 0;
    u32 block = 0;
    try {
        start(data, size, block);
        KivStartSong(block);
        ovi::synthRunFrames(auGlobal, kFrames);
    } catch (const ovi::ConsoleError &e) {
        if (std::getenv("KIV_FUZZ_VERBOSE"))
            std::fprintf(stderr, "song: %s\n", e.what());
    }
    try {
        start(data, size, block);
        KivStartEffect(0);
        ovi::synthRunFrames(auGlobal, kFrames);
    } catch (const ovi::ConsoleError &e) {
        if (std::getenv("KIV_FUZZ_VERBOSE"))
            std::fprintf(stderr, "effect: %s\n", e.what());
    }
    return 0;
}
