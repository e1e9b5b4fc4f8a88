// SoundFont 2 banks through libinstpatch: presets by bank and program, and the zone (sample with its
// merged preset and instrument generators) that plays a key at a velocity.
#include "midi_internal.h"
#include "music/files.h"

#include <algorithm>
#include <cmath>
#include <libinstpatch/libinstpatch.h>
#include <limits>
#include <map>

namespace music::midi {

namespace {

// Seconds of a time in timecents; the format's floor (-12000 and below) counts as no time at all.
double seconds(int timecents) {
    // 0 timecents is 1 s, 1200 is 2 s and -1200 is 0.5 s.
    return timecents <= -12000 ? 0.0 : std::exp2(timecents / 1200.0);
}

// Amplitude of an attenuation in centibels.
double amplitude(double centibels) {
    // 200 centibels is a tenth of the amplitude, 60 about half.
    return std::pow(10.0, -centibels / 200.0);
}

// The library converts samples to this layout on reading, so that they fit a vector of 16-bit
// integers whatever the file stores.
constexpr int kSampleFormat = static_cast<int>(IPATCH_SAMPLE_16BIT) | static_cast<int>(IPATCH_SAMPLE_MONO) |
                              static_cast<int>(IPATCH_SAMPLE_SIGNED) |
                              static_cast<int>(IPATCH_SAMPLE_ENDIAN_HOST);

// Synthesizers that follow the original hardware apply 40% of a zone's initial attenuation.
constexpr double kAttenuationFactor = 0.4;

// Takes over the error and frees it, so the message is copied first; a null error is accepted.
std::string gerror(GError *err) {
    std::string message = err && err->message ? err->message : "unknown error";
    if (err)
        g_error_free(err);
    return message;
}

// Reads the generator as a signed word, since offsets, tunings and pan may be negative.
int gen(const IpatchSF2Voice *v, int id) {
    return v->gen_array.values[id].sword;
}

} // namespace

// Owns the loaded bank and two memos that fill on demand: a voice cache per bank and program, and
// a decoded zone per cache and voice index. Cache pointers serve as keys in zones, so a cache has
// to stay referenced as long as its zones are kept.
struct SoundFont::Impl {
    std::string path;
    IpatchSF2 *sf = nullptr;
    std::vector<PresetId> presets;
    std::map<std::pair<int, int>, IpatchSF2VoiceCache *> caches;
    std::map<std::pair<IpatchSF2VoiceCache *, int>, Zone> zones;

    // Also runs when the SoundFont constructor throws, because impl_ is complete by then; a bank
    // that loaded but has no presets is released here.
    ~Impl() {
        for (auto &[key, cache] : caches)
            g_object_unref(cache);
        if (sf)
            g_object_unref(sf);
    }

    IpatchSF2VoiceCache *cache(const PresetId &id) {
        auto found = caches.find({id.bank, id.program});
        if (found != caches.end())
            return found->second;
        IpatchSF2Preset *preset = ipatch_sf2_find_preset(sf, nullptr, id.bank, id.program, nullptr);
        if (!preset)
            throw ToolError(path + ": preset " + std::to_string(id.bank) + ":" + std::to_string(id.program) +
                            " cannot be found");
        GError *err = nullptr;
        GObject *made = ipatch_convert_object_to_type(G_OBJECT(preset), IPATCH_TYPE_SF2_VOICE_CACHE, &err);
        // Released before the result is checked, so the failing path does not leak the preset.
        g_object_unref(preset);
        if (!made)
            throw ToolError(path + ": cannot read preset " + id.name + ": " + gerror(err));
        IpatchSF2VoiceCache *c = IPATCH_SF2_VOICE_CACHE(made);
        // The map takes over the reference from the conversion; the destructor gives it back.
        caches[{id.bank, id.program}] = c;
        return c;
    }

    Zone read(IpatchSF2Voice *v, const std::string &presetName) {
        Zone z;
        GError *err = nullptr;
        if (!ipatch_sf2_voice_cache_sample_data(v, &err))
            throw ToolError(path + ": cannot read a sample of " + presetName + ": " + gerror(err));
        std::vector<std::int16_t> all(v->sample_size);
        if (v->sample_size > 0 &&
            !ipatch_sample_read_transform(IPATCH_SAMPLE(v->sample_store), 0, v->sample_size, all.data(),
                                          kSampleFormat, IPATCH_SAMPLE_UNITY_CHANNEL_MAP, &err))
            throw ToolError(path + ": cannot read a sample of " + presetName + ": " + gerror(err));
        // The zone's address offsets move the sample's start, end and loop points.
        long size = static_cast<long>(all.size());
        // The coarse generator counts in steps of 32768 samples: a fine offset of 100 with a
        // coarse one of 1 starts at 32868.
        long start =
            gen(v, IPATCH_SF2_GEN_SAMPLE_START) + 32768L * gen(v, IPATCH_SF2_GEN_SAMPLE_COARSE_START);
        // Counted from the end of the sample, so -10 drops the last ten samples.
        long end =
            size + gen(v, IPATCH_SF2_GEN_SAMPLE_END) + 32768L * gen(v, IPATCH_SF2_GEN_SAMPLE_COARSE_END);
        long loopStart = static_cast<long>(v->loop_start) + gen(v, IPATCH_SF2_GEN_SAMPLE_LOOP_START) +
                         32768L * gen(v, IPATCH_SF2_GEN_SAMPLE_COARSE_LOOP_START);
        long loopEnd = static_cast<long>(v->loop_end) + gen(v, IPATCH_SF2_GEN_SAMPLE_LOOP_END) +
                       32768L * gen(v, IPATCH_SF2_GEN_SAMPLE_COARSE_LOOP_END);
        // start is settled first because it is the lower bound for end: offsets that cross, such
        // as 500 and 300, give an empty zone instead of a reversed range.
        start = std::clamp(start, 0L, size);
        end = std::clamp(end, start, size);
        z.pcm.assign(all.begin() + start, all.begin() + end);
        z.rate = v->rate ? v->rate : 44100;
        int modes = gen(v, IPATCH_SF2_GEN_SAMPLE_MODES) & 3;
        // Modes 1 and 3 both loop here. A loop shorter than two samples or reaching outside the
        // trimmed range is dropped, not clamped, and the zone plays once.
        z.loop =
            (modes == 1 || modes == 3) && loopStart >= start && loopEnd > loopStart + 1 && loopEnd <= end;
        if (z.loop) {
            // Loop points become relative to the trimmed samples: a loop at 1100 in a zone
            // starting at 100 is stored as 1000.
            z.loopStart = static_cast<std::uint32_t>(loopStart - start);
            z.loopEnd = static_cast<std::uint32_t>(loopEnd - start);
        }
        // A value that is no MIDI key means no override, and the sample's own root applies.
        int root = gen(v, IPATCH_SF2_GEN_ROOT_NOTE_OVERRIDE);
        if (root < 0 || root > 127)
            root = v->root_note;
        double cents = 100.0 * gen(v, IPATCH_SF2_GEN_COARSE_TUNE) +
                       gen(v, IPATCH_SF2_GEN_FINE_TUNE_OVERRIDE) + v->fine_tune;
        // Tuning a zone up lowers its root, as the same key then lies further above it: root 60
        // with 115 cents gives 58.85.
        z.rootPitch = root - cents / 100.0;
        z.attack = seconds(gen(v, IPATCH_SF2_GEN_VOL_ENV_ATTACK));
        z.hold = seconds(gen(v, IPATCH_SF2_GEN_VOL_ENV_HOLD));
        z.decay = seconds(gen(v, IPATCH_SF2_GEN_VOL_ENV_DECAY));
        z.release = seconds(gen(v, IPATCH_SF2_GEN_VOL_ENV_RELEASE));
        z.sustain = amplitude(std::clamp(gen(v, IPATCH_SF2_GEN_VOL_ENV_SUSTAIN), 0, 1000));
        // An attenuation of 100 centibels counts as 40, a gain of about 0.63.
        z.gain = amplitude(kAttenuationFactor * std::clamp(gen(v, IPATCH_SF2_GEN_ATTENUATION), 0, 1440));
        z.pan = std::clamp(gen(v, IPATCH_SF2_GEN_PAN), -500, 500) / 500.0;
        return z;
    }
};

SoundFont::SoundFont(const std::string &path) : impl_(std::make_unique<Impl>()) {
    impl_->path = path;
    ipatch_init();
    GError *err = nullptr;
    IpatchSF2File *file = ipatch_sf2_file_new();
    ipatch_file_set_name(IPATCH_FILE(file), path.c_str());
    IpatchFileHandle *handle = ipatch_file_open(IPATCH_FILE(file), nullptr, "r", &err);
    if (!handle) {
        g_object_unref(file);
        throw ToolError(path + ": cannot open: " + gerror(err));
    }
    // The reader takes over the handle, so it is not closed separately here.
    IpatchSF2Reader *reader = ipatch_sf2_reader_new(handle);
    impl_->sf = ipatch_sf2_reader_load(reader, &err);
    g_object_unref(reader);
    g_object_unref(file);
    if (!impl_->sf)
        throw ToolError(path + ": cannot read as a SoundFont: " + gerror(err));
    GList *list = ipatch_container_get_children_by_type(IPATCH_CONTAINER(impl_->sf), IPATCH_TYPE_SF2_PRESET);
    for (GList *p = list; p; p = p->next) {
        IpatchSF2Preset *preset = IPATCH_SF2_PRESET(p->data);
        int bank = 0, program = 0;
        ipatch_sf2_preset_get_midi_locale(preset, &bank, &program);
        char *name = ipatch_sf2_preset_get_name(preset);
        impl_->presets.push_back({bank, program, name ? name : ""});
        g_free(name);
        // Each child in the list came with its own reference; g_list_free below frees only the
        // links.
        g_object_unref(preset);
    }
    g_list_free(list);
    // find() relies on this: with at least one preset it always has a best match to return.
    if (impl_->presets.empty())
        throw ToolError(path + ": has no presets");
}

// Defined here, where Impl is a complete type, as the unique_ptr needs to destroy it.
SoundFont::~SoundFont() = default;

SoundFont::PresetId SoundFont::find(int bank, int program, bool &exact) const {
    // Nearest: a kit for a kit and an instrument for an instrument first, then the nearest bank
    // (variations of a sound live in banks near each other), then the nearest program.
    const PresetId *best = nullptr;
    long bestScore = std::numeric_limits<long>::max();
    bool wantKit = bank >= 128;
    for (const PresetId &p : impl_->presets) {
        // The weights rank the criteria: programs differ by at most 127, less than one bank step.
        // Asked for 8:5, preset 9:7 scores 1002 and beats 0:5 with 8000.
        long score = (wantKit != (p.bank >= 128)) * 1000000L + std::abs(p.bank - bank) * 1000L +
                     std::abs(p.program - program);
        // On a tie the preset listed first stays.
        if (score < bestScore) {
            bestScore = score;
            best = &p;
        }
    }
    exact = bestScore == 0;
    return *best;
}

// Returns null when no zone covers the key and velocity. Otherwise the pointer stays valid as long
// as the SoundFont, since later insertions do not move map elements.
const Zone *SoundFont::zone(const PresetId &preset, int key, int velocity) {
    IpatchSF2VoiceCache *c = impl_->cache(preset);
    // The cache says which criteria it selects by and in what order.
    int select[IPATCH_SF2_VOICE_CACHE_MAX_SEL_VALUES];
    for (int i = 0; i < c->sel_count && i < IPATCH_SF2_VOICE_CACHE_MAX_SEL_VALUES; i++) {
        IpatchSF2VoiceSelType type = c->sel_info[i].type;
        select[i] = type == IPATCH_SF2_VOICE_SEL_NOTE       ? key
                    : type == IPATCH_SF2_VOICE_SEL_VELOCITY ? velocity
                                                            : IPATCH_SF2_VOICE_SEL_WILDCARD;
    }
    guint16 found[16];
    int n = ipatch_sf2_voice_cache_select(c, select, found, 16);
    if (n <= 0)
        return nullptr;
    // One voice plays a note on the console: a stereo pair's first side, a layer's first zone.
    auto where = impl_->zones.find({c, found[0]});
    // Samples are decoded on the first use of a voice only; keys that share it get the same Zone.
    // If read() throws, nothing is stored and the next call tries again.
    if (where == impl_->zones.end())
        where = impl_->zones
                    .emplace(std::make_pair(c, static_cast<int>(found[0])),
                             impl_->read(IPATCH_SF2_VOICE_CACHE_GET_VOICE(c, found[0]), preset.name))
                    .first;
    return &where->second;
}

} // namespace music::midi
