// The player interface: set-up, starts, stops, queries and steering through handles.
#include "player_internal.h"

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

s32 KivStartSong(u32 song) {
    __KivIntRemapSong(song);
    s32 handle = kiv_current_handle++;
    s32 tracks = static_cast<s32>(ovi::rd32(song));
    for (s32 t = 0; t < tracks; t++) {
        u32 sequence = ovi::rd32(ovi::rd32(song + kSongTracks) + 4u * static_cast<u32>(t));
        if (sequence == 0)
            continue;
        KivChannel *c = kivChannel(__KivIntFindChannel(song, t));
        __KivIntInitialiseChannel(c);
        c->song = song;
        c->vol_track_start = c->vol_track_ptr =
            ovi::rd32(ovi::rd32(song + kSongVolTracks) + 4u * static_cast<u32>(t));
        c->bend_track_start = c->bend_track_ptr =
            ovi::rd32(ovi::rd32(song + kSongBendTracks) + 4u * static_cast<u32>(t));
        c->handle = handle;
        c->seq_start = c->seq_ptr = sequence;
    }
    return handle;
}

s32 KivStartEffect2(s32 number, s32 volume, s32 pan, s32 restart, s32 priority) {
    u32 n = static_cast<u32>(number);
    if (priority == -1)
        priority = static_cast<s32>(ovi::rd32(kiv_priority + 4u * n));
    KivChannel *channels = kivChannels();
    if (restart != 0) {
        for (s32 i = 0; i < max_channels; i++)
            if (channels[i].effect_number == number)
                return __KivIntStartEffect(&channels[i], number, volume, pan, priority);
    }
    s32 best = priority + 1;
    KivChannel *candidate = nullptr;
    for (s32 i = 0; i < max_channels; i++) {
        KivChannel *c = &channels[i];
        if (c->seq_ptr == 0)
            return __KivIntStartEffect(c, number, volume, pan, priority);
        if (c->effect_number != 0 && c->priority < best) {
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

void KivBankInitialize(u32 bank, u32 sample_block) {
    __KivIntRemapPtrBank(bank, sample_block);
}

} // extern "C"
