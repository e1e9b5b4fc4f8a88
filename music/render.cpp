// Loading the blocks into console memory and playing them.
#include "music/render.h"
#include "music/asm.h"
#include "music/files.h"

#include "kiv.h"
#include "kiv_layout.h"
#include "ovi/audio.h"
#include "ovi/memory.h"
#include "ovi/mixer.h"
#include "ovi/os.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace music {

namespace {

struct Session {
    u32 bank = 0;
    s32 songHandle = 0;
    s32 effectHandle = 0;

    bool ended() const {
        return (songHandle == 0 || KivHandleAsk(songHandle) == 0) &&
               (effectHandle == 0 || KivHandleAsk(effectHandle) == 0);
    }
};

// The effect bank file holds offsets from its own start; the library wants a table of addresses.
void loadEffects(const std::string &path, const std::vector<u8> &file, KivInitConfig &config, int effect) {
    u32 at = ovi::loadBuffer(file.data(), static_cast<u32>(file.size()));
    u32 n = file.size() >= 4 ? ovi::rd32(at + kivlayout::kEffectCount) : 0;
    if (file.size() < 4 || kivlayout::kEffectOffsets + 8ull * n > file.size())
        throw ToolError(path + ": not an effect bank (its effect count does not fit the file)");
    u32 table = ovi::reserveData(4 * n + 4);
    for (u32 e = 0; e < n; e++) {
        u32 offset = ovi::rd32(at + kivlayout::kEffectOffsets + 4 * e);
        if (offset >= file.size())
            throw ToolError(path + ": effect " + std::to_string(e) + " lies beyond the end of the file");
        ovi::wr32(table + 4 * e, offset ? at + offset : 0);
    }
    config.effects = table;
    config.priorities = at + kivlayout::effectPriorities(n);
    if (effect >= 0 && (static_cast<u32>(effect) >= n || ovi::rd32(table + 4 * effect) == 0))
        throw ToolError(path + ": has no effect " + std::to_string(effect));
}

u32 word(const std::vector<u8> &b, u64 at) {
    return (u32{b[at]} << 24) | (u32{b[at + 1]} << 16) | (u32{b[at + 2]} << 8) | b[at + 3];
}

// Whether a file has the shape of a pointer bank: its wave count and the tables it points at lie
// inside it. A sample block (raw sample data) practically never does.
bool looksLikeBank(const std::vector<u8> &b) {
    if (b.size() < kivlayout::kBankHeaderBytes)
        return false;
    const u32 waves = word(b, kivlayout::kBankWaveCount);
    if (waves == 0 || waves > 0xFFFF)
        return false;
    for (u32 table : {kivlayout::kBankTuning, kivlayout::kBankFineTune, kivlayout::kBankWaves})
        if (word(b, table) == 0 || word(b, table) >= b.size())
            return false;
    return true;
}

// The song (or effect playing alone) would start effects from a song that names them with no
// effect bank loaded: the player would follow an empty table. The disassembly lists the commands
// as the player reads them, whatever note modes are in force.
bool startsEffects(const std::string &text) {
    for (size_t at = text.find("startfx "); at != std::string::npos; at = text.find("startfx ", at + 1))
        if (at == 0 || text[at - 1] == ' ' || text[at - 1] == '\n')
            return true;
    return false;
}

// What of a bank and its sample block lies beyond the end of its file: the first table, record or
// sample data that does, or "" when everything is inside. The player would read past what was
// loaded, so a file cut short is worth a warning before it plays.
std::string bankCutShort(const std::vector<u8> &bank) {
    const u64 waves = word(bank, kivlayout::kBankWaveCount);
    if (word(bank, kivlayout::kBankTuning) + waves > bank.size() ||
        word(bank, kivlayout::kBankFineTune) + 4 * waves > bank.size() ||
        word(bank, kivlayout::kBankWaves) + 4 * waves > bank.size())
        return "its wave tables";
    for (u64 i = 0; i < waves; i++) {
        const u64 record = word(bank, word(bank, kivlayout::kBankWaves) + 4 * i);
        const std::string what = "wave " + std::to_string(i) + "'s ";
        if (record + ovi::kWaveRecordSize > bank.size())
            return what + "record";
        const u64 loop = word(bank, record + ovi::kWaveLoop);
        if (loop && loop + ovi::kLoopRecordSize > bank.size())
            return what + "loop record";
        if (bank[record + ovi::kWaveKind] != ovi::kWaveAdpcm)
            continue;
        const u64 book = word(bank, record + ovi::kWaveCodebook);
        if (book + 4 > bank.size() || book + 4 + 4ull * word(bank, book) > bank.size())
            return what + "codebook";
    }
    return "";
}

std::string samplesCutShort(const std::vector<u8> &bank, const std::vector<u8> &samples) {
    const u64 waves = word(bank, kivlayout::kBankWaveCount);
    for (u64 i = 0; i < waves; i++) {
        const u64 record = word(bank, word(bank, kivlayout::kBankWaves) + 4 * i);
        const u32 start = word(bank, record + ovi::kWaveSamples);
        // A top byte of all ones is an address outside the sample block, left as it is.
        if ((start >> 24) != 0xFF && u64{start} + word(bank, record + ovi::kWaveLength) > samples.size())
            return "wave " + std::to_string(i) + "'s sample data";
    }
    return "";
}

void warnCutShort(const RenderOptions &o, const std::string &file, const std::string &what, u64 size) {
    if (!what.empty() && o.warn)
        o.warn(file + ": is truncated: " + what + " would lie beyond its end (" + std::to_string(size) +
               " bytes); the player reads past what was loaded");
}

// Every input is checked before anything plays, so a wrong one is named rather than found out
// as a fault deep inside the player.
void checkInputs(const RenderOptions &o, const std::vector<u8> &bank, const std::vector<u8> &samples,
                 const std::vector<u8> &song) {
    if (!looksLikeBank(bank))
        throw ToolError(o.bank + (looksLikeBank(samples)
                                      ? ": is not a pointer bank, but " + o.samples +
                                            " is: --bank and --samples are the wrong way round"
                                      : ": is not a pointer bank"));
    warnCutShort(o, o.bank, bankCutShort(bank), bank.size());
    if (bankCutShort(bank).empty())
        warnCutShort(o, o.samples, samplesCutShort(bank, samples), samples.size());
    if (o.song.empty())
        return;
    if (song.empty())
        throw ToolError(o.song + ": is empty, not a song block");
    if (!isSongBlock(song)) {
        bool effectBank = true;
        try {
            disassemble(song, BlockKind::Effects, o.song);
        } catch (const AsmError &) {
            effectBank = false;
        }
        throw ToolError(o.song + (effectBank
                                      ? ": is an effect bank, not a song block (give it with --effects)"
                                      : ": is not a song block"));
    }
    std::vector<std::string> warnings;
    std::string text;
    try {
        text = disassemble(song, BlockKind::Song, o.song, &warnings);
    } catch (const AsmError &) {
    }
    if (o.warn)
        for (const std::string &w : warnings)
            o.warn(w);
    if (o.effects.empty() && startsEffects(text))
        throw ToolError(o.song +
                        ": the song starts effects (startfx) but no effect bank was given (--effects FILE)");
}

// Warns once per voice when the player silences a note above the synthesizer's highest pitch.
struct PitchLimitWarnings {
    const RenderOptions *options = nullptr;
    std::vector<bool> warned;
};
PitchLimitWarnings pitchLimit;

void warnPitchLimit(s32 channel, f32 ratio) {
    PitchLimitWarnings &w = pitchLimit;
    if (!w.options || !w.options->warn || channel < 0)
        return;
    if (static_cast<size_t>(channel) >= w.warned.size())
        w.warned.resize(static_cast<size_t>(channel) + 1);
    if (w.warned[static_cast<size_t>(channel)])
        return;
    w.warned[static_cast<size_t>(channel)] = true;
    char text[200];
    std::snprintf(text, sizeof text,
                  "voice %d: a note asks for %.3g times its wave's rate, above the synthesizer's limit of 2: "
                  "it is silenced (play it lower, or give the wave a higher root)",
                  static_cast<int>(channel), static_cast<double>(ratio));
    w.options->warn(text);
}

Session start(const RenderOptions &o) {
    if (std::string problem = usageProblem(o); !problem.empty())
        throw ToolError(problem);
    std::vector<u8> bank = readFile(o.bank), samples = readFile(o.samples);
    std::vector<u8> song = o.song.empty() ? std::vector<u8>{} : readFile(o.song);
    std::vector<u8> effects = o.effects.empty() ? std::vector<u8>{} : readFile(o.effects);
    checkInputs(o, bank, samples, song);
    pitchLimit = PitchLimitWarnings{&o, {}};
    kiv_pitch_limit_hook = warnPitchLimit;
    u64 data = bank.size() + samples.size() + song.size() + 2 * effects.size() + 64;
    ovi::ConsoleSetup setup;
    setup.tvType = o.pal ? 0 : 1;
    setup.memoryBytes = static_cast<u32>(setup.heapBytes + data + (1u << 16));
    if (data > (1u << 30))
        throw ToolError("the files are too large for console memory");
    ovi::consoleReset(setup);
    ovi::mixerSetRate(auGlobal, o.rate);
    ovi::mixerSetEnabled(auGlobal, o.mix);

    Session s;
    s.bank = ovi::loadBuffer(bank.data(), static_cast<u32>(bank.size()));
    u32 sampleBlock = ovi::loadBuffer(samples.data(), static_cast<u32>(samples.size()));
    KivInitConfig config{};
    config.channel_count = o.channels;
    if (!o.effects.empty())
        loadEffects(o.effects, effects, config, o.effect);
    u32 songBlock = song.empty() ? 0 : ovi::loadBuffer(song.data(), static_cast<u32>(song.size()));
    if (!song.empty() && song.size() < 24)
        throw ToolError(o.song + ": too short for a song block");

    KivInitialize(&config);
    KivBankInitialize(s.bank, sampleBlock);
    kiv_default_bank = s.bank;
    kiv_init_bank = s.bank;
    if (o.master >= 0)
        KivSetMasterVolume(3, static_cast<u16>(o.master));
    auGlobal.log.clear();
    if (songBlock)
        s.songHandle = KivStartSong(songBlock);
    if (o.effect >= 0)
        s.effectHandle = KivStartEffect(o.effect);
    return s;
}

// Handler runs allowed by the options (none given: kMaxSeconds of them).
u64 frameLimit(const RenderOptions &o) {
    double us = kiv_next_frame_time;
    if (o.frames >= 0)
        return static_cast<u64>(o.frames);
    double seconds = o.seconds >= 0 ? o.seconds : kMaxSeconds;
    return static_cast<u64>(std::ceil(seconds * 1e6 / us));
}

void flushTrace(std::FILE *out, u32 bank) {
    for (const ovi::SynCall &c : auGlobal.log) {
        std::string line = c.traceText(bank);
        if (!line.empty() && std::fputs(line.c_str(), out) < 0)
            throw ToolError(std::string("standard output: cannot write: ") + std::strerror(errno));
    }
    auGlobal.log.clear();
}

} // namespace

std::string usageProblem(const RenderOptions &o) {
    if (o.bank.empty())
        return "no --bank file given";
    if (o.samples.empty())
        return "no --samples file given";
    if (o.effect >= 0 && o.effects.empty())
        return "--effect needs --effects FILE";
    if (o.song.empty() && o.effect < 0)
        return "nothing to play: give a song file, or --effects FILE --effect N";
    if (o.channels < 1 || o.channels > 64)
        return "--channels must be 1 to 64";
    return "";
}

bool trace(const RenderOptions &o, std::FILE *out) {
    auGlobal.logging = false;
    Session s = start(o);
    auGlobal.logging = true;
    flushTrace(out, s.bank); // calls made by the starts, before the first frame
    u64 limit = frameLimit(o);
    bool ended = false;
    for (u64 f = 0; f < limit && !ended; f++) {
        ovi::synthRunFrames(auGlobal, 1);
        flushTrace(out, s.bank);
        ended = s.ended();
    }
    if (std::fflush(out) != 0)
        throw ToolError(std::string("standard output: cannot write: ") + std::strerror(errno));
    return ended;
}

// Renders in blocks of about a hundredth of a second: the end of the song is noticed within one
// block, and the reverb tail is kept until the mixer reports exact silence.
bool renderTo(const RenderOptions &o, const AudioSink &sink, const std::function<void(double)> &progress) {
    Session s = start(o);
    auGlobal.logging = false;
    u64 limit = frameLimit(o);
    // Output frames that hold `limit` handler runs: the run at time (limit - 1) * T is the last.
    // A length in seconds is kept exactly, whether the song ends before it or not.
    const bool exact = o.seconds >= 0;
    u64 total =
        exact ? static_cast<u64>(std::llround(o.seconds * o.rate))
              : static_cast<u64>(std::ceil(static_cast<double>(limit) * kiv_next_frame_time * o.rate / 1e6));
    u32 block = std::max<u32>(1, o.rate / 100);
    std::vector<s16> buffer(2 * static_cast<size_t>(block));
    u64 done = 0, reported = 0;
    bool ended = false;
    const u64 tailLimit = 30ull * o.rate; // a reverb that never dies is cut after 30 s
    u64 tail = 0;
    while (done < total || (!exact && ended && tail < tailLimit)) {
        u32 n = ended && !exact ? block : static_cast<u32>(std::min<u64>(block, total - done));
        ovi::synthRender(auGlobal, buffer.data(), n);
        sink(buffer.data(), n);
        done += n;
        if (exact) {
            ended = ended || s.ended();
        } else if (ended) {
            tail += n;
            if (ovi::synthQuiet(auGlobal))
                break;
        } else if (s.ended()) {
            ended = true;
            if (ovi::synthQuiet(auGlobal))
                break;
        }
        if (progress && done - reported >= o.rate / 2) {
            reported = done;
            progress(static_cast<double>(done) / o.rate);
        }
    }
    return ended;
}

Rendered render(const RenderOptions &o) {
    Rendered r;
    r.ended = renderTo(o, [&](const std::int16_t *samples, std::size_t frames) {
        r.samples.insert(r.samples.end(), samples, samples + 2 * frames);
    });
    return r;
}

} // namespace music
