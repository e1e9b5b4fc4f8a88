// A game's first use of the sequencer: loads a song, its effect bank, pointer bank and sample block
// into console memory, plays FRAMES frames through the console services' host model and prints an FNV-1a
// checksum of the synthesizer calls, the calls `kivrender --trace --frames FRAMES` lists.
#include <ovi/audio.h>
#include <ovi/kiv.h>
#include <ovi/memory.h>
#include <ovi/os.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

static std::vector<char> load(const char *path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "game: cannot read %s\n", path);
        std::exit(1);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int main(int argc, char **argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: game SONG EFFECTS BANK SAMPLES FRAMES\n");
        return 2;
    }
    std::vector<char> song = load(argv[1]), effects = load(argv[2]), bank = load(argv[3]),
                      samples = load(argv[4]);
    ovi::ConsoleSetup setup;
    setup.memoryBytes = static_cast<u32>(setup.heapBytes + song.size() + 2 * effects.size() + bank.size() +
                                         samples.size() + 65536);
    ovi::consoleReset(setup);
    u32 bankAt = ovi::loadBuffer(bank.data(), static_cast<u32>(bank.size()));
    u32 samplesAt = ovi::loadBuffer(samples.data(), static_cast<u32>(samples.size()));
    u32 songAt = ovi::loadBuffer(song.data(), static_cast<u32>(song.size()));

    KivInitConfig config{};
    config.channel_count = 16;
    // The effect bank holds a count, the effects' offsets from its start, then their priorities; the
    // library wants a table of addresses.
    u32 effectsAt = ovi::loadBuffer(effects.data(), static_cast<u32>(effects.size()));
    u32 count = ovi::rd32(effectsAt);
    config.effects = ovi::reserveData(4 * count + 4);
    for (u32 e = 0; e < count; e++) {
        u32 offset = ovi::rd32(effectsAt + 4 + 4 * e);
        ovi::wr32(config.effects + 4 * e, offset ? effectsAt + offset : 0);
    }
    config.priorities = effectsAt + 4 + 4 * count;
    KivInitialize(&config);
    KivBankInitialize(bankAt, samplesAt);
    kiv_default_bank = kiv_init_bank = bankAt;
    KivStartSong(songAt);

    auGlobal.logging = true;
    unsigned long long hash = 14695981039346656037ull;
    for (long frame = 0, frames = std::atol(argv[5]); frame < frames; frame++) {
        ovi::synthRunFrames(auGlobal, 1);
        for (const ovi::SynCall &call : auGlobal.log)
            for (char c : call.traceText(bankAt))
                hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        auGlobal.log.clear();
    }
    std::printf("%016llx\n", hash);
    return 0;
}
