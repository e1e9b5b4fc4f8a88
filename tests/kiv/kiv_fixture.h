// Building sequencer test data in console memory and driving the engine frame by frame.
#pragma once

#include "kiv.h"
#include "ovi/audio.h"
#include "ovi/memory.h"
#include "ovi/os.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace kivtest {

// A big-endian byte block under construction.
class Bytes {
public:
    Bytes() = default;
    Bytes(std::initializer_list<u8> bytes) : data_(bytes) {}
    Bytes &u8s(std::initializer_list<u8> bytes);
    Bytes &byte(u32 v);
    Bytes &word16(u32 v);
    Bytes &word32(u32 v);
    Bytes &append(const Bytes &other);
    Bytes &align4();
    u32 size() const { return static_cast<u32>(data_.size()); }
    const std::vector<u8> &data() const { return data_; }
    // Loads the block into the console's data area; returns its address.
    u32 load() const;

private:
    std::vector<u8> data_;
};

// A pointer bank with its sample block. Wave i uses tuning byte 0xF4 and fine byte 0 (pitch offset
// -60.0: note 60 plays at the natural rate) unless set otherwise; each wave number has its own PCM wave
// record unless `shared` maps it to an earlier one.
struct BankLayout {
    int waves = 4;
    std::vector<u8> tuning;  // per wave, default 48
    std::vector<u8> fine;    // per wave, default 0
    std::vector<int> shared; // per wave: index of the record it uses (default its own)
};
struct Bank {
    u32 bank = 0;
    u32 samples = 0;
    std::vector<u32> waveRecords; // address of wave record i (by record, not by wave number)
};
Bank buildBank(const BankLayout &layout = {});

// A song block: one note sequence per track, with optional volume and pitch-bend tracks, an envelope
// table and drum maps. Empty tracks (no bytes) get a 0 entry in the track table.
struct SongLayout {
    std::vector<Bytes> tracks;
    std::vector<Bytes> volumeTracks; // per track; empty = none
    std::vector<Bytes> bendTracks;   // per track; empty = none
    std::vector<KivEnvelopeDef> envelopes;
    std::vector<std::vector<KivDrumEntry>> drumMaps;
};
u32 buildSong(const SongLayout &layout);
// A song of note sequences only.
u32 buildSong(const std::vector<Bytes> &tracks);

// Effect table and priority table in console memory.
struct Effects {
    u32 table = 0;
    u32 priorities = 0;
};
Effects buildEffects(const std::vector<Bytes> &sequences, const std::vector<s32> &priorities);

// "0x%08X" of an address, as the synthesizer log prints wave records.
std::string hex(u32 address);

// Test fixture: a fresh console (stops throw ovi::ConsoleError), the library initialised with
// `channels` channels, a default bank initialised and set as kiv_default_bank and kiv_init_bank,
// and the synthesizer log switched on from frame 1.
class KivTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Re-initialises console and library with other settings; the effect sequences and their
    // priorities are loaded into the fresh console before the library is initialised.
    void start(int channels, u32 tvType = 1, const std::vector<Bytes> &effects = {},
               const std::vector<s32> &priorities = {});
    // Runs n frames of the frame handler.
    void frames(u32 n) { ovi::synthRunFrames(auGlobal, n); }
    KivChannel &channel(int i) {
        return *reinterpret_cast<KivChannel *>(
            ovi::hostPtr(kiv_channels + i * sizeof(KivChannel), sizeof(KivChannel)));
    }
    // Log lines of the frames from `from` on (the set-up calls of frame 0 excluded by default).
    std::vector<std::string> log(u64 from = 1) const { return ovi::synthLogLines(auGlobal, from); }
    // Log lines of one kind ("vol", "pitch", "start", ...) from frame `from` on.
    std::vector<std::string> log(const std::string &op, u64 from = 1) const;

    Bank bank;
};

} // namespace kivtest
