/*
 * Builds banks, songs and effect tables in big-endian order, loads them into console memory and
 * starts the sequencer. The bank and song builders work out where each section will stand before
 * writing it, so the offsets and the order of the writes must be changed together. Banks and songs
 * hold offsets from their own start, while effect tables hold addresses of sequences already
 * loaded. KivTest::start resets the console, so test data must be built after it.
 */
#include "kiv_fixture.h"

#include <cstdio>
#include <sstream>

namespace kivtest {

Bytes &Bytes::u8s(std::initializer_list<u8> bytes) {
    data_.insert(data_.end(), bytes);
    return *this;
}
// Keeps the low 8 bits, which lets word16 and word32 pass shifted values unmasked: word16(0x1234)
// adds 0x12, then 0x34.
Bytes &Bytes::byte(u32 v) {
    data_.push_back(static_cast<u8>(v));
    return *this;
}
Bytes &Bytes::word16(u32 v) {
    return byte(v >> 8).byte(v);
}
Bytes &Bytes::word32(u32 v) {
    return byte(v >> 24).byte(v >> 16).byte(v >> 8).byte(v);
}
Bytes &Bytes::append(const Bytes &other) {
    data_.insert(data_.end(), other.data_.begin(), other.data_.end());
    return *this;
}
// Aligns relative to the start of the block, not to an address: 5 bytes grow to 8, and 8 stay 8.
Bytes &Bytes::align4() {
    while (data_.size() % 4 != 0)
        data_.push_back(0);
    return *this;
}
u32 Bytes::load() const {
    return ovi::loadBuffer(data_.data(), size());
}

std::string hex(u32 address) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", address);
    return text;
}

Bank buildBank(const BankLayout &layout) {
    Bank result;
    Bytes samples;
    for (int i = 0; i < 64; i++)
        samples.word16(static_cast<u32>(i * 512));
    result.samples = samples.load();

    // The 12 header words fill 48 bytes. With 4 waves the tuning bytes start at 48, the fine
    // entries at 52, the offset table at 68 and the records at 84. Rounding fineAt up must match
    // the align4 after the tuning bytes.
    u32 w = static_cast<u32>(layout.waves);
    u32 tuningAt = 48, fineAt = (tuningAt + w + 3) & ~3u, tableAt = fineAt + 4 * w,
        recordsAt = tableAt + 4 * w;
    Bytes b;
    for (int k = 0; k < 4; k++)
        b.word32(0);
    b.word32(0); // flags
    for (int k = 0; k < 3; k++)
        b.word32(0);
    b.word32(w).word32(tuningAt).word32(fineAt).word32(tableAt);
    for (u32 i = 0; i < w; i++)
        b.byte(i < layout.tuning.size() ? layout.tuning[i] : 0xF4);
    b.align4();
    for (u32 i = 0; i < w; i++)
        b.byte(i < layout.fine.size() ? layout.fine[i] : 0).byte(0).byte(0).byte(0);
    // Waves that share a record get the same offset, yet all w records are written, so waveRecords
    // can be indexed by record number.
    for (u32 i = 0; i < w; i++) {
        u32 record = i < layout.shared.size() ? static_cast<u32>(layout.shared[i]) : i;
        b.word32(recordsAt + 20 * record);
    }
    for (u32 i = 0; i < w; i++) // 16-bit PCM records: sample offset, length, kind 1, no loop
        b.word32(16 * i).word32(32).byte(1).byte(0).byte(0).byte(0).word32(0).word32(0);
    result.bank = b.load();
    for (u32 i = 0; i < w; i++)
        result.waveRecords.push_back(result.bank + recordsAt + 20 * i);
    return result;
}

u32 buildSong(const SongLayout &layout) {
    u32 n = static_cast<u32>(layout.tracks.size());
    u32 tablesAt = 24, envAt = tablesAt + 12 * n;
    // Envelopes take 7 bytes each; the rounding must agree with the align4 after them, so 2
    // envelopes occupy 16 bytes.
    u32 envBytes = (7 * static_cast<u32>(layout.envelopes.size()) + 3) & ~3u;
    u32 drumTableAt = envAt + envBytes;
    u32 dataAt = drumTableAt + 4 * static_cast<u32>(layout.drumMaps.size());

    Bytes data;
    std::vector<u32> drumOffsets;
    for (const auto &map : layout.drumMaps) {
        drumOffsets.push_back(dataAt + data.size());
        for (const KivDrumEntry &e : map)
            data.byte(e.wave).byte(e.envelope).byte(e.pan).byte(e.note);
    }
    // Returns the offset from the start of the song. 0 stands for an absent track and cannot clash
    // with a real one, since the data starts at 24 or later.
    auto place = [&](const Bytes &bytes) -> u32 {
        if (bytes.size() == 0)
            return 0;
        u32 at = dataAt + data.size();
        data.append(bytes).align4();
        return at;
    };
    std::vector<u32> tracks, vols, bends;
    for (u32 t = 0; t < n; t++) {
        tracks.push_back(place(layout.tracks[t]));
        vols.push_back(t < layout.volumeTracks.size() ? place(layout.volumeTracks[t]) : 0);
        bends.push_back(t < layout.bendTracks.size() ? place(layout.bendTracks[t]) : 0);
    }

    Bytes song;
    song.word32(n).word32(tablesAt).word32(tablesAt + 4 * n).word32(tablesAt + 8 * n);
    song.word32(layout.envelopes.empty() ? 0 : envAt).word32(layout.drumMaps.empty() ? 0 : drumTableAt);
    for (u32 v : tracks)
        song.word32(v);
    for (u32 v : vols)
        song.word32(v);
    for (u32 v : bends)
        song.word32(v);
    for (const KivEnvelopeDef &e : layout.envelopes)
        song.byte(e.speed).byte(e.start).byte(e.attack).byte(e.peak).byte(e.decay).byte(e.sustain).byte(
            e.release);
    song.align4();
    for (u32 v : drumOffsets)
        song.word32(v);
    song.append(data);
    return song.load();
}

u32 buildSong(const std::vector<Bytes> &tracks) {
    SongLayout layout;
    layout.tracks = tracks;
    return buildSong(layout);
}

Effects buildEffects(const std::vector<Bytes> &sequences, const std::vector<s32> &priorities) {
    Effects e;
    std::vector<u32> addresses;
    // The sequences are loaded first because the table needs their addresses; an empty one leaves
    // a 0 entry and still uses up its number.
    for (const Bytes &s : sequences)
        addresses.push_back(s.size() ? s.load() : 0);
    Bytes table, prio;
    for (u32 a : addresses)
        table.word32(a);
    for (s32 p : priorities)
        prio.word32(static_cast<u32>(p));
    e.table = table.size() ? table.load() : 0;
    e.priorities = prio.size() ? prio.load() : 0;
    return e;
}

void KivTest::SetUp() {
    start(4);
}

void KivTest::start(int channels, u32 tvType, const std::vector<Bytes> &effectSequences,
                    const std::vector<s32> &priorities) {
    ovi::setStopAction(ovi::StopAction::Throw);
    ovi::ConsoleSetup setup;
    setup.tvType = tvType;
    ovi::consoleReset(setup);
    Effects effects = buildEffects(effectSequences, priorities);
    KivInitConfig config{};
    config.channel_count = channels;
    config.voice_priority = 5;
    config.effects = effects.table;
    config.priorities = effects.priorities;
    KivInitialize(&config);
    bank = buildBank();
    KivBankInitialize(bank.bank, bank.samples);
    kiv_default_bank = kiv_init_bank = bank.bank;
    // Set after the initialisation; a test that wants to see the allocation calls has to reset and
    // initialise by itself with logging on.
    auGlobal.logging = true;
}

std::vector<std::string> KivTest::log(const std::string &op, u64 from) const {
    std::vector<std::string> lines;
    for (const std::string &line : log(from)) {
        std::istringstream in(line);
        std::string frame, kind;
        in >> frame >> kind;
        // Compares the whole second word of the line, so "stop" finds "2 stop 0".
        if (kind == op)
            lines.push_back(line);
    }
    return lines;
}

} // namespace kivtest
