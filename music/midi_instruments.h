// SoundFont zones turned into the bank's waves and the song's envelope definitions.
#pragma once

#include "midi_internal.h"
#include "music/bank.h"

#include <array>
#include <cstdint>

namespace music::midi {

// The zone's sample resampled to `rate` (never up), with its loop, root and fine tune, declared
// high enough that notes up to `highestNote` stay within the player's pitch limit.
music::BankWave makeWave(const Zone &zone, double highestNote, std::uint32_t rate, bool adpcm);

// An envelope definition: speed, start, attack, peak, decay, sustain, release.
struct Envelope {
    std::array<std::uint8_t, 7> bytes;
    auto operator<=>(const Envelope &) const = default;
};

// The zone's volume envelope in envelope steps at a tick rate (times are counted in ticks, so an
// envelope belongs to a tempo).
Envelope makeEnvelope(const Zone &zone, double ticksPerSec);

} // namespace music::midi
