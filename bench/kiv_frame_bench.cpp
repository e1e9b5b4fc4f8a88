// Plays a generated 16-channel song for a number of frames with the synthesizer log off, so that
// callgrind can count the frame handler's instructions (bench/kiv_frame.sh).
//
//   kiv_frame_bench dense|plain|idle FRAMES
//
// dense: every channel with envelope, vibrato, volume track and pitch-bend track; plain: the same
// notes with none of them; idle: no song at all. Prints "busy channel-frames: N", the number of
// channel visits of the frame handler that found the channel busy.
#include "kiv.h"
#include "ovi/memory.h"
#include "ovi/os.h"
#include "player_internal.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kChannels = 16;

struct Block {
    std::vector<u8> bytes;
    Block &byte(u32 v) {
        bytes.push_back(static_cast<u8>(v));
        return *this;
    }
    Block &word(u32 v) { return byte(v >> 24).byte(v >> 16).byte(v >> 8).byte(v); }
    void count(u32 v) {
        if (v >= 0x80)
            byte(0x80 | (v >> 8));
        byte(v);
    }
    void align() {
        while (bytes.size() % 4)
            byte(0);
    }
};

// A small linear congruential generator: the song is the same on every run.
struct Dice {
    u32 state;
    u32 next(u32 n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    }
};

// A note sequence covering `ticks` ticks with notes of 3 to 10 ticks, then Fstop. A dense track first
// defines its envelope and vibrato and moves each release one tick before the note's end.
Block noteTrack(Dice &dice, u32 ticks, bool dense, int track) {
    Block b;
    if (dense) {
        for (u32 v : {0x84u, 1u, 0u, 6u, 127u, 20u, 90u, 10u}) // Fdefa
            b.byte(v);
        b.byte(0x88).byte(2 + track % 5).byte(10 + track).byte(25); // Fvibup: depth 0.5 semitone
        b.byte(0x87).byte(1);                                       // Fendit
    }
    for (u32 t = 0; t < ticks;) {
        u32 length = 3 + dice.next(8);
        b.byte(48 + dice.next(19));
        b.count(length);
        t += length;
    }
    b.byte(0x80);
    return b;
}

// A volume or pitch-bend track around `centre`: runs of one-tick entries and entries with durations.
Block valueTrack(Dice &dice, u32 ticks, u32 centre, u32 spread) {
    Block b;
    for (u32 t = 0; t < ticks;) {
        u32 value = centre - spread + dice.next(2 * spread + 1);
        if (dice.next(3) == 0) {
            b.byte(value);
            t += 1;
        } else {
            u32 d = dice.next(6);
            b.byte(0x80 | value);
            b.count(d);
            t += d + 2;
        }
    }
    return b;
}

u32 load(const Block &b) {
    return ovi::loadBuffer(b.bytes.data(), static_cast<u32>(b.bytes.size()));
}

u32 buildBank() {
    Block b;
    for (int k = 0; k < 8; k++)
        b.word(0);
    b.word(1).word(48).word(52).word(56); // one wave: tuning, fine tune, wave table
    b.byte(0xF4);                         // tuning -60: note 60 plays at the natural rate
    b.align();
    b.word(0);
    b.word(60);
    b.word(0).word(4096).byte(1).byte(0).byte(0).byte(0).word(0).word(0);
    u32 bank = load(b);
    std::vector<u8> samples(4096);
    KivBankInitialize(bank, ovi::loadBuffer(samples.data(), 4096));
    return bank;
}

u32 buildSong(bool dense, u32 ticks) {
    Dice dice{12345};
    std::vector<Block> notes, volumes, bends;
    for (int t = 0; t < kChannels; t++) {
        notes.push_back(noteTrack(dice, ticks, dense, t));
        volumes.push_back(valueTrack(dice, ticks + 16, 100, 20));
        bends.push_back(valueTrack(dice, ticks + 16, 64, 6));
    }
    Block song;
    u32 n = kChannels;
    song.word(n).word(24).word(24 + 4 * n).word(24 + 8 * n).word(0).word(0);
    u32 at = 24 + 12 * n;
    std::vector<u32> noteAt, volAt, bendAt;
    for (int t = 0; t < kChannels; t++) {
        noteAt.push_back(at);
        at += static_cast<u32>(notes[t].bytes.size() + 3) & ~3u;
        volAt.push_back(dense ? at : 0);
        at += static_cast<u32>(volumes[t].bytes.size() + 3) & ~3u;
        bendAt.push_back(dense ? at : 0);
        at += static_cast<u32>(bends[t].bytes.size() + 3) & ~3u;
    }
    for (u32 a : noteAt)
        song.word(a);
    for (u32 a : volAt)
        song.word(a);
    for (u32 a : bendAt)
        song.word(a);
    for (int t = 0; t < kChannels; t++) {
        for (const Block *b : {&notes[t], &volumes[t], &bends[t]}) {
            song.bytes.insert(song.bytes.end(), b->bytes.begin(), b->bytes.end());
            song.align();
        }
    }
    return load(song);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3 ||
        (std::strcmp(argv[1], "dense") && std::strcmp(argv[1], "plain") && std::strcmp(argv[1], "idle"))) {
        std::fprintf(stderr, "usage: kiv_frame_bench dense|plain|idle FRAMES\n");
        return 2;
    }
    std::string kind = argv[1];
    u32 frameCount = static_cast<u32>(std::stoul(argv[2]));
    ovi::consoleReset();
    KivInitConfig config{};
    config.channel_count = kChannels;
    config.voice_priority = 1;
    KivInitialize(&config);
    kiv_default_bank = kiv_init_bank = buildBank();
    if (kind != "idle") {
        // Enough ticks for every frame, at 409 clock units per frame.
        KivStartSong(buildSong(kind == "dense", frameCount * 409 / 256 + 64));
    }
    u64 busy = 0;
    for (u32 f = 0; f < frameCount; f++) {
        for (int i = 0; i < kChannels; i++)
            busy += kivChannel(i)->seq_ptr != 0;
        ovi::synthRunFrames(auGlobal, 1);
    }
    std::printf("busy channel-frames: %llu\n", static_cast<unsigned long long>(busy));
    return 0;
}
