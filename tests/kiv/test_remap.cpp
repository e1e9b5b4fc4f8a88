// Remapping of song blocks and pointer banks in console memory.
#include "kiv_fixture.h"
#include "player_internal.h"

#include <cstring>

using namespace kivtest;
using ovi::rd32;
using ovi::rd8;
using ovi::rdf;

namespace {

// Checks how offsets inside song blocks and pointer banks become console addresses in place, and
// that a second start or initialisation does not add the base again. Tests build a block in
// console memory, run the remapping through KivStartSong, KivBankInitialize or the table helper,
// and read the words back. Repeated runs are compared through byte snapshots. Zero entries stand
// for something absent and have to stay 0.
class Remap : public KivTest {};

// Returns a copy, not a view, so that a later change in console memory shows up as a difference.
std::vector<u8> snapshot(u32 address, u32 size) {
    const u8 *p = ovi::hostPtr(address, size);
    return std::vector<u8>(p, p + size);
}

TEST_F(Remap, TableRemapLeavesZeroEntriesAndIgnoresNonPositiveCounts) {
    u32 table = Bytes().word32(0x10).word32(0).word32(0x20).load();
    __KivIntRemapPtrs(table, 0x80001000, 0);
    __KivIntRemapPtrs(table, 0x80001000, -3);
    EXPECT_EQ(rd32(table), 0x10u);
    __KivIntRemapPtrs(table, 0x80001000, 3);
    EXPECT_EQ(rd32(table), 0x80001010u);
    EXPECT_EQ(rd32(table + 4), 0u);
    EXPECT_EQ(rd32(table + 8), 0x80001020u);
}

TEST_F(Remap, SongBlockIsRemappedOnceAcrossStarts) {
    SongLayout layout;
    layout.tracks = {Bytes{0x3C, 0x01, 0x80}, Bytes{}};
    layout.volumeTracks = {Bytes{0x40}};
    layout.envelopes = {KivEnvelopeDef{1, 0, 1, 127, 1, 127, 1}};
    layout.drumMaps = {{KivDrumEntry{0, 0, 0, 60}}};
    u32 song = buildSong(layout);
    // Read before the start, while the table word is known to be untouched. The 7-byte envelope
    // takes 8 bytes with padding, which puts this word at offset 56.
    u32 drumEntry = rd32(song + 24 + 12 * 2 + 8); // after 3 tables of 2 words and one 7-byte envelope

    KivStartSong(song);
    // 64 bytes take in the header, the tables, the envelope and the drum map word at 56.
    std::vector<u8> once = snapshot(song, 64);
    KivStartSong(song);
    EXPECT_EQ(snapshot(song, 64), once);

    u32 tracks = rd32(song + kSongTracks);
    EXPECT_EQ(tracks, song + 24);
    EXPECT_EQ(rd32(song + kSongEnvelopes), song + 48);
    EXPECT_NE(rd32(tracks), 0u);
    EXPECT_GT(rd32(tracks), song);
    EXPECT_EQ(rd32(tracks + 4), 0u) << "an absent track stays 0";
    // The three bytes of track 0 are padded to four, and the empty track takes no room, so the
    // volume track follows directly.
    EXPECT_EQ(rd32(rd32(song + kSongVolTracks)), rd32(tracks) + 4);
    EXPECT_EQ(rd32(rd32(song + kSongDrumMaps)), drumEntry) << "drum map words stay offsets";
}

// Track 1 takes channel 0, as the absent track 0 uses none up. Its volume track is its own empty
// one, not that of track 0.
TEST_F(Remap, AbsentTrackGetsNoChannel) {
    SongLayout layout;
    layout.tracks = {Bytes{}, Bytes{0x3C, 0x01, 0x80}};
    layout.volumeTracks = {Bytes{0x40}, Bytes{}};
    u32 song = buildSong(layout);
    s32 handle = KivStartSong(song);
    int busy = 0;
    for (int i = 0; i < max_channels; i++)
        busy += channel(i).seq_ptr != 0;
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(channel(0).handle, handle);
    EXPECT_EQ(channel(0).vol_track_ptr, 0u) << "the volume track of the absent track is not used";
}

// Pitch offsets of wave numbers from their tuning and fine bytes.
TEST_F(Remap, FineTuneBecomesTheWavePitchOffset) {
    // Both bytes are signed: the offset is tuning - 48 plus fine / 100. So 0xF4 is -12 and gives
    // -60, 0x9C is -100 and gives -1, and 0x31 with 0x32 gives 1 + 0.5.
    struct Case {
        u8 tuning, fine;
        f32 semitones;
    } cases[] = {{0x30, 0x00, 0.0f},
                 {0x30, 0x7F, 1.27f},
                 {0xF4, 0x00, -60.0f},
                 {0x30, 0x9C, -1.0f},
                 {0x31, 0x32, 1.5f}};
    BankLayout layout;
    layout.waves = static_cast<int>(std::size(cases));
    for (const Case &c : cases) {
        layout.tuning.push_back(c.tuning);
        layout.fine.push_back(c.fine);
    }
    Bank b = buildBank(layout);
    KivBankInitialize(b.bank, b.samples);
    u32 fine = rd32(b.bank + kBankFineTune);
    for (size_t i = 0; i < std::size(cases); i++)
        EXPECT_EQ(rdf(fine + 4 * static_cast<u32>(i)), cases[i].semitones) << "wave " << i;
}

TEST_F(Remap, BankIsInitialisedOnceAndSharedRecordsPatchedOnce) {
    BankLayout layout;
    layout.waves = 3;
    layout.fine = {0x05, 0x0A, 0x0F};
    layout.shared = {0, 0, 2}; // waves 0 and 1 share record 0
    Bank b = buildBank(layout);
    u32 before = ovi::cacheWritebacks();
    KivBankInitialize(b.bank, b.samples);
    EXPECT_EQ(ovi::cacheWritebacks(), before + 1);
    EXPECT_EQ(rd32(b.bank + kBankFlags), kKivBankInitialised);

    u32 fine = rd32(b.bank + kBankFineTune);
    EXPECT_EQ(rdf(fine), static_cast<f32>(0.05) - 60.0f);
    EXPECT_EQ(rdf(fine + 4), static_cast<f32>(0.1) - 60.0f) << "the sharing wave is converted too";
    // Patching the shared record once for each wave would add the sample base twice. Pitch offsets
    // are held per wave, so those are converted for both.
    EXPECT_EQ(rd32(b.waveRecords[0]), b.samples + 0) << "sample offset 0 patched once";
    EXPECT_EQ(rd32(b.waveRecords[2]), b.samples + 32);
    EXPECT_EQ(rd8(b.waveRecords[0] + kWavePatched), 1);

    std::vector<u8> once = snapshot(b.bank, 160);
    KivBankInitialize(b.bank, b.samples);
    EXPECT_EQ(snapshot(b.bank, 160), once);
    EXPECT_EQ(ovi::cacheWritebacks(), before + 1) << "an initialised bank is left at once";
}

TEST_F(Remap, WaveRecordFieldsArePatchedByTheirRules) {
    // One ADPCM record with a loop and a codebook, one whose sample address has 0xFF on top.
    Bytes b;
    // The block is laid out by hand, and the offsets in the trailing comments count from its
    // start; these eight words fill bytes 0 to 31.
    for (int k = 0; k < 8; k++)
        b.word32(0);
    b.word32(2).word32(48).word32(52).word32(60); // W, tuning, fine, waves
    b.byte(48).byte(48).byte(0).byte(0);          // 48: tuning
    b.word32(0).word32(0);                        // 52: fine tune
    b.word32(68).word32(88);                      // 60: wave table
    b.word32(0x100).word32(64).byte(0).byte(0).byte(0).byte(0).word32(108).word32(120);  // 68: ADPCM
    b.word32(0xFF001234).word32(64).byte(1).byte(0).byte(0).byte(0).word32(0).word32(0); // 88: PCM
    b.word32(0).word32(0).word32(0);                                                     // 108: loop record
    u32 bank = b.load();
    KivBankInitialize(bank, 0x80200000);
    // The sample offset is taken from the sample base, 0x80200000 + 0x100, while loop and codebook
    // offsets are taken from the bank.
    EXPECT_EQ(rd32(bank + 68), 0x80200100u);
    EXPECT_EQ(rd32(bank + 68 + kWaveLoop), bank + 108);
    EXPECT_EQ(rd32(bank + 68 + kWaveCodebook), bank + 120);
    EXPECT_EQ(rd32(bank + 88), 0xFF001234u) << "a 0xFF top byte marks an address already";
    EXPECT_EQ(rd8(bank + 88 + kWavePatched), 1);
    EXPECT_EQ(rd32(bank + 88 + kWaveLoop), 0u);
    EXPECT_EQ(rd32(bank + 88 + kWaveCodebook), 0u) << "a PCM record has no codebook";
}

} // namespace
