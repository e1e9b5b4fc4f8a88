// The player interface: set-up, starts, stops, queries and steering through handles.
//
// Every function that walks the channels does so in index order; every handle function returns 0
// at once, changing nothing, for handle 0 (no channel is ever meant by it, though idle channels
// carry it).
#include "player_internal.h"

namespace {

bool isEffectChannel(const KivChannel &c) {
    return c.effect_number != 0;
}

// Whether a channel is of a kind that the flags select (bit 0 effects, bit 1 songs).
bool selectedByFlags(const KivChannel &c, s32 flags) {
    return isEffectChannel(c) ? (flags & KIV_EFFECTS) != 0 : (flags & KIV_SONGS) != 0;
}

// Applies `change` to every channel that carries the handle; returns how many there were.
template <typename Change> s32 forHandle(s32 handle, Change change) {
    if (handle == 0)
        return 0;
    KivChannel *channels = kivChannels();
    s32 reached = 0;
    for (s32 i = 0; i < max_channels; i++) {
        if (channels[i].handle != handle)
            continue;
        change(channels[i]);
        reached++;
    }
    return reached;
}

s32 clamp(s32 value, s32 low, s32 high) {
    return value < low ? low : value > high ? high : value;
}

// A fade of `speed` frames; speed 0 stops at the next frame, and the total is kept at least 1 since
// the volume is divided by it.
void startFade(KivChannel &c, s32 speed) {
    c.fade_left = speed;
    c.fade_total = speed != 0 ? speed : 1;
}

// A bank-specific start gives the channels it sets up this bank, if the bank has been initialised.
template <typename Start> s32 startWithBank(u32 bank, Start start) {
    if (bank != 0 && (ovi::rd32(bank + kBankFlags) & kKivBankInitialised) != 0)
        kiv_init_bank = bank;
    s32 handle = start();
    kiv_init_bank = kiv_default_bank;
    return handle;
}

} // namespace

extern "C" {

void KivSetMasterVolume(s32 flags, u16 volume) {
    if (flags & KIV_EFFECTS)
        kiv_master_volume_effects = volume;
    if (flags & KIV_SONGS)
        kiv_master_volume_songs = volume;
}

u32 KivInitialize(const KivInitConfig *config) {
    __kivcontrol_flag = config->control_flag;
    max_channels = config->channel_count;
    kiv_effects = config->effects;
    kiv_priority = config->priorities;
    kiv_vsyncs_per_second = osTvType == 0 ? 50 : 60;
    kiv_next_frame_time = 1000000 / kiv_vsyncs_per_second;
    s32 voiceBytes = max_channels * static_cast<s32>(sizeof(ALVoice));
    kiv_voices = alHeapDBAlloc(nullptr, 0, &vexAuHeap, 1, voiceBytes);
    __KivIntMemSet(ovi::hostPtr(kiv_voices, static_cast<u32>(voiceBytes), true), 0, voiceBytes);
    s32 channelBytes = max_channels * static_cast<s32>(sizeof(KivChannel));
    kiv_channels = alHeapDBAlloc(nullptr, 0, &vexAuHeap, 1, channelBytes);
    __KivIntMemSet(ovi::hostPtr(kiv_channels, static_cast<u32>(channelBytes), true), 0, channelBytes);
    KivSetMasterVolume(KIV_EFFECTS | KIV_SONGS, 0x7FFF);
    kiv_current_handle = 1;
    kiv_random_seed = 0x12345678;
    plr_player.next = nullptr;
    plr_player.clientData = &plr_player;
    plr_player.handler = __KivIntMain;
    alSynAddPlayer(&auGlobal, &plr_player);
    ALVoiceConfig voiceConfig{static_cast<s16>(config->voice_priority & 0xFFFF), 0, 0};
    for (s32 i = 0; i < max_channels; i++) {
        KivChannel *c = kivChannel(i);
        c->voice_on = 0;
        __KivIntInitialiseChannel(c);
        alSynAllocVoice(&auGlobal, kivVoice(i), &voiceConfig);
    }
    return vexAuHeap.cur - vexAuHeap.base;
}

// The handle is taken even when no track starts, so every start returns a handle of its own.
s32 KivStartSong(u32 song) {
    __KivIntRemapSong(song);
    s32 handle = kiv_current_handle++;
    s32 tracks = static_cast<s32>(ovi::rd32(song));
    for (s32 t = 0; t < tracks; t++) {
        u32 entry = 4u * static_cast<u32>(t);
        u32 sequence = ovi::rd32(ovi::rd32(song + kSongTracks) + entry);
        if (sequence == 0)
            continue;
        KivChannel *c = kivChannel(__KivIntFindChannel(song, t));
        __KivIntInitialiseChannel(c);
        c->song = song;
        c->vol_track_start = c->vol_track_ptr = ovi::rd32(ovi::rd32(song + kSongVolTracks) + entry);
        c->bend_track_start = c->bend_track_ptr = ovi::rd32(ovi::rd32(song + kSongBendTracks) + entry);
        c->handle = handle;
        c->seq_start = c->seq_ptr = sequence;
    }
    return handle;
}

// An effect takes the first idle channel, else the effect channel of lowest priority (the first
// one found among equals) provided that priority is strictly below its own; never a song channel.
s32 KivStartEffect2(s32 number, s32 volume, s32 pan, s32 restart, s32 priority) {
    if (priority == -1)
        priority = static_cast<s32>(ovi::rd32(kiv_priority + 4u * static_cast<u32>(number)));
    KivChannel *channels = kivChannels();
    if (restart != 0) {
        for (s32 i = 0; i < max_channels; i++)
            if (channels[i].effect_number == static_cast<u16>(number))
                return __KivIntStartEffect(&channels[i], number, volume, pan, priority);
    }
    // Wide enough that priority + 1 cannot overflow.
    s64 best = static_cast<s64>(priority) + 1;
    KivChannel *candidate = nullptr;
    for (s32 i = 0; i < max_channels; i++) {
        KivChannel *c = &channels[i];
        if (c->seq_ptr == 0)
            return __KivIntStartEffect(c, number, volume, pan, priority);
        if (isEffectChannel(*c) && c->priority < best) {
            candidate = c;
            best = c->priority;
        }
    }
    if (candidate && best < priority)
        return __KivIntStartEffect(candidate, number, volume, pan, priority);
    return 0;
}

s32 KivStartEffect(s32 number) {
    return KivStartEffect2(number, 128, 128, 0, -1);
}

void KivStop(s32 flags, s32 speed) {
    KivChannel *channels = kivChannels();
    for (s32 i = 0; i < max_channels; i++)
        if (selectedByFlags(channels[i], flags))
            startFade(channels[i], speed);
}

s32 KivAsk(s32 flags) {
    KivChannel *channels = kivChannels();
    s32 busy = 0;
    for (s32 i = 0; i < max_channels; i++)
        if (channels[i].seq_ptr != 0 && selectedByFlags(channels[i], flags))
            busy++;
    return busy;
}

s32 KivHandleStop(s32 handle, s32 speed) {
    return forHandle(handle, [speed](KivChannel &c) { startFade(c, speed); });
}

s32 KivHandleAsk(s32 handle) {
    return forHandle(handle, [](KivChannel &) {});
}

s32 KivHandleSetVolume(s32 handle, s32 volume) {
    return forHandle(handle, [volume](KivChannel &c) { c.user_volume = static_cast<s16>(volume); });
}

// The pan cache is cleared so that the scaled pan is sent at the next frame even if the channel
// pan itself has not moved.
s32 KivHandleSetPan(s32 handle, s32 pan) {
    return forHandle(handle, [pan](KivChannel &c) {
        c.user_pan = static_cast<s16>(pan);
        c.sent_pan = 0xFF;
    });
}

// The sequence's own distortion stays; an earlier caller offset is replaced.
s32 KivHandleSetFreqOffset(s32 handle, f32 offset) {
    return forHandle(handle, [offset](KivChannel &c) { c.pitch_offset = c.distortion + offset; });
}

s32 KivHandleSetTempo(s32 handle, s32 tempo) {
    s32 scale = clamp(tempo, 1, 256);
    return forHandle(handle, [scale](KivChannel &c) {
        c.user_tempo = static_cast<s16>(scale);
        c.tempo_step = static_cast<u16>((static_cast<s32>(c.base_tempo_step) * scale) >> 7);
    });
}

// The reverb cache is cleared so that the new effect mix goes out with the channel's next note.
s32 KivHandleSetReverb(s32 handle, s32 reverb) {
    u8 amount = static_cast<u8>(clamp(reverb, 0, 127));
    return forHandle(handle, [amount](KivChannel &c) {
        c.user_reverb = amount;
        c.sent_reverb = 0xFF;
    });
}

u32 KivHandleGetPtrAddr(s32 handle) {
    if (handle == 0)
        return 0;
    KivChannel *channels = kivChannels();
    for (s32 i = 0; i < max_channels; i++)
        if (channels[i].handle == handle)
            return channels[i].bank;
    return 0;
}

void KivBankInitialize(u32 bank, u32 sample_block) {
    __KivIntRemapPtrBank(bank, sample_block);
}

s32 KivBankStartSong(u32 bank, u32 song) {
    return startWithBank(bank, [song] { return KivStartSong(song); });
}

s32 KivBankStartEffect(u32 bank, s32 number) {
    return startWithBank(bank, [number] { return KivStartEffect(number); });
}

s32 KivBankStartEffect2(u32 bank, s32 number, s32 volume, s32 pan, s32 restart, s32 priority) {
    return startWithBank(bank, [=] { return KivStartEffect2(number, volume, pan, restart, priority); });
}

} // extern "C"
