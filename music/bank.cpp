// Pointer bank and sample block from WAV files.
#include "music/bank.h"
#include "music/files.h"
#include "music/notes.h"
#include "source_lexer.h"

#include "kiv_layout.h"
#include "ovi/adpcm.h"
#include "ovi/mixer.h"

#include <charconv>
#include <cstring>
#include <string_view>
#include <sndfile.h>

namespace music {

namespace {

[[noreturn]] void fail(const std::string &where, int line, int column, const std::string &message) {
    throw ToolError(where + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message);
}

// Parses a whole decimal number. ok turns true only if the text is not empty and is used up to its
// last character, so "12x" and "" fail. On failure the returned value must not be used.
long integer(const std::string &text, bool &ok) {
    long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    ok = !text.empty() && ec == std::errc() && end == text.data() + text.size();
    return v;
}

// Whether the sound file library found the sample data cut short: it reads what is there and
// notes in its log that the data chunk announces more ("data : 2000 (should be 800)").
bool truncated(SNDFILE *f) {
    // The buffer starts as zeros, so the scan below finds an end even if the library writes no
    // log.
    char log[8192] = {};
    sf_command(f, SFC_GET_LOG_INFO, log, sizeof log);
    for (const char *line = log; *line;) {
        const char *end = std::strchr(line, '\n');
        const std::string_view text(line, end ? static_cast<size_t>(end - line) : std::strlen(line));
        if ((text.starts_with("data") || text.starts_with("SSND")) && text.find("should be") != text.npos)
            return true;
        if (!end)
            break;
        line = end + 1;
    }
    return false;
}

// Fills rate and pcm of w; the caller sets the remaining fields. The sound file is mixed down to
// one channel.
void readWave(BankWave &w, const std::string &path, const Warn &warn) {
    refuseLargerThanConsole(path);
    SF_INFO info{};
    SNDFILE *f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f)
        throw ToolError(path + ": cannot read as a sound file: " + sf_strerror(nullptr));
    // The log belongs to the open handle, so this has to run before sf_close. An empty warn skips
    // the test altogether.
    if (warn && truncated(f))
        warn(path + ": is truncated: its sample data ends before the length its header gives; the bank "
                    "keeps the samples that are there");
    // The frame count comes from the file, so it is bounded before it sizes the buffer below. The
    // handle is closed by hand before the throw because nothing else owns it.
    if (info.frames <= 0 || info.channels <= 0 || info.frames > (1 << 24)) {
        sf_close(f);
        throw ToolError(path + ": has no samples or too many (at most 16777216)");
    }
    std::vector<short> frames(static_cast<size_t>(info.frames) * info.channels);
    sf_count_t got = sf_readf_short(f, frames.data(), info.frames);
    sf_close(f);
    if (got != info.frames)
        throw ToolError(path + ": cannot read all samples");
    w.rate = static_cast<std::uint32_t>(info.samplerate);
    w.pcm.resize(static_cast<size_t>(info.frames));
    for (size_t i = 0; i < w.pcm.size(); i++) {
        // The channels are averaged. The sum is wider than a sample, so loud channels don't
        // overflow, and the mean always fits 16 bits again. Division drops the fraction towards
        // zero: 100 and -103 give -3 / 2 = -1.
        long sum = 0;
        for (int c = 0; c < info.channels; c++)
            sum += frames[i * info.channels + c];
        w.pcm[i] = static_cast<std::int16_t>(sum / info.channels);
    }
}

// The slash stays on the folder, so a file name can be appended directly: "a/b.txt" gives "a/",
// and "b.txt" gives "", which leaves the name relative to the working directory.
std::string folderOf(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Applies one KEY=VALUE token to w. The split is at the first '=', so the value may hold more of
// them. Complaints about a value point at its own column, those about the key at the token's
// start.
void option(BankWave &w, const Token &t, const std::string &where, int line) {
    size_t eq = t.text.find('=');
    if (eq == std::string::npos)
        fail(where, line, t.column, "expected KEY=VALUE, found '" + t.text + "'");
    std::string key = t.text.substr(0, eq), v = t.text.substr(eq + 1);
    int col = t.column + static_cast<int>(eq) + 1;
    bool ok = false;
    if (key == "root") {
        // A note name is tried first and a plain number second. ok stays false when the name
        // matched, hence the test of both n and ok below.
        std::optional<int> n = parseNoteName(v);
        w.root = n ? *n : static_cast<int>(integer(v, ok));
        if ((!n && !ok) || w.root < 0 || w.root > 127)
            fail(where, line, col, "expected a note (C4 or 0 to 127) for root, found '" + v + "'");
    } else if (key == "fine") {
        w.fine = static_cast<int>(integer(v, ok));
        if (!ok || w.fine < -128 || w.fine > 127)
            fail(where, line, col,
                 "expected hundredths of a semitone (-128 to 127) for fine, found '" + v + "'");
    } else if (key == "loop") {
        w.loop = true;
        // The sample count is not known yet, so for "all" only the flag is set; readManifest fills
        // in loopEnd once the wave is read. A later loop=START-END clears the flag again.
        w.loopAll = v == "all";
        if (w.loopAll)
            return;
        size_t dash = v.find('-');
        bool ok2 = false;
        // Both halves must parse. Without a dash neither integer() runs, ok and ok2 stay false,
        // and the value is refused. Whether the range fits the wave is checked in readManifest.
        if (dash != std::string::npos) {
            w.loopStart = static_cast<std::uint32_t>(integer(v.substr(0, dash), ok));
            w.loopEnd = static_cast<std::uint32_t>(integer(v.substr(dash + 1), ok2));
        }
        if (!ok || !ok2)
            fail(where, line, col, "expected loop=START-END (in samples) or loop=all, found '" + v + "'");
    } else if (key == "loops") {
        // -1 stands for forever and becomes 0xFFFFFFFF in the field. Typed numbers below 1 are
        // refused, so a user cannot reach -1 by writing it. The count reaches the bank only if the
        // wave also has a loop.
        long n = v == "forever" ? -1 : integer(v, ok);
        if (v != "forever" && (!ok || n < 1))
            fail(where, line, col, "expected a number of loops (1 or more) or forever, found '" + v + "'");
        w.loopCount = n < 0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(n);
    } else if (key == "encoding") {
        if (v != "pcm" && v != "adpcm")
            fail(where, line, col, "expected encoding=pcm or encoding=adpcm, found '" + v + "'");
        w.adpcm = v == "adpcm";
    } else {
        fail(where, line, t.column,
             "unknown key '" + key + "' (expected root, fine, loop, loops or encoding)");
    }
}

// Stores v big-endian over four bytes that must already exist; the vector is not grown here.
void putWord(Bytes &out, size_t at, std::uint32_t v) {
    out[at] = static_cast<std::uint8_t>(v >> 24);
    out[at + 1] = static_cast<std::uint8_t>(v >> 16);
    out[at + 2] = static_cast<std::uint8_t>(v >> 8);
    out[at + 3] = static_cast<std::uint8_t>(v);
}

} // namespace

// Each line with tokens names a wave file followed by its options, and gives one wave. The order
// of the lines is the order of the waves, and so their numbers in the bank. The first error
// throws, so no partial list is returned.
std::vector<BankWave> readManifest(const std::string &text, const std::string &manifestPath, const Warn &warn) {
    std::vector<BankWave> waves;
    std::vector<std::string_view> lines = splitLines(text);
    for (size_t n = 0; n < lines.size(); n++) {
        std::vector<Token> tokens = tokenize(lines[n]);
        if (tokens.empty())
            continue;
        // Lines without tokens are skipped but still counted, so messages give the line as an
        // editor numbers it.
        int line = static_cast<int>(n + 1);
        BankWave w;
        w.file = tokens[0].text;
        for (size_t i = 1; i < tokens.size(); i++)
            option(w, tokens[i], manifestPath, line);
        std::string path = w.file[0] == '/' ? w.file : folderOf(manifestPath) + w.file;
        readWave(w, path, warn);
        if (w.loopAll)
            w.loopEnd = static_cast<std::uint32_t>(w.pcm.size());
        // loopEnd is exclusive: with 800 samples, 0-800 fits and 0-801 does not. This has to
        // follow readWave and the loopAll step, which supply the sample count and the end.
        if (w.loop && (w.loopStart >= w.loopEnd || w.loopEnd > w.pcm.size()))
            fail(manifestPath, line, tokens[0].column,
                 "loop " + std::to_string(w.loopStart) + "-" + std::to_string(w.loopEnd) +
                     " does not fit the " + std::to_string(w.pcm.size()) + " samples of " + w.file);
        waves.push_back(std::move(w));
    }
    if (waves.empty())
        throw ToolError(manifestPath + ": lists no waves");
    return waves;
}

// Bank layout: the 12-word header, W tuning bytes (padded to 4), W fine-tune entries, W wave
// record offsets, the wave records, then each wave's ADPCM codebook and loop record. Each wave's
// samples start 8-byte aligned in the sample block.
BankFiles buildBank(const std::vector<BankWave> &waves) {
    std::uint32_t w = static_cast<std::uint32_t>(waves.size());
    // With 5 waves and the 48-byte header, the tuning bytes start at 48 and take 8 with padding,
    // the fine-tune entries start at 56, the offsets at 76 and the records at 96.
    std::uint32_t tuning = kivlayout::kBankHeaderBytes, fine = tuning + ((w + 3) & ~3u), table = fine + 4 * w,
                  records = table + 4 * w;
    std::uint32_t loops = records + ovi::kWaveRecordSize * w;
    BankFiles out;
    // The fixed part is sized at once and zero-filled. Fields not written below stay 0, such as
    // the codebook offset of a PCM wave or the loop offset of a wave without a loop. Codebooks and
    // loop records are appended behind it, which can move the buffer, so the code keeps offsets
    // and no pointers.
    out.bank.resize(loops);
    putWord(out.bank, kivlayout::kBankWaveCount, w);
    putWord(out.bank, kivlayout::kBankTuning, tuning);
    putWord(out.bank, kivlayout::kBankFineTune, fine);
    putWord(out.bank, kivlayout::kBankWaves, table);
    for (std::uint32_t i = 0; i < w; i++) {
        const BankWave &wave = waves[i];
        // The wave's pitch offset is (tuning - 48) semitones: -root plays the root at the natural rate.
        out.bank[tuning + i] = static_cast<std::uint8_t>(48 - wave.root);
        // Only the first byte of the 4-byte entry is used; the other three stay 0.
        out.bank[fine + 4 * i] = static_cast<std::uint8_t>(wave.fine);
        std::uint32_t record = records + ovi::kWaveRecordSize * i;
        putWord(out.bank, table + 4 * i, record);
        // Padding goes in before start is taken, so it counts towards no wave's length.
        while (out.samples.size() % 8)
            out.samples.push_back(0);
        std::uint32_t start = static_cast<std::uint32_t>(out.samples.size());
        if (wave.adpcm) {
            ovi::adpcm::Codebook book = ovi::adpcm::makeCodebook(wave.pcm);
            std::vector<u8> frames = ovi::adpcm::encode(wave.pcm, book);
            out.samples.insert(out.samples.end(), frames.begin(), frames.end());
            std::vector<u8> bookBytes = ovi::adpcm::codebookBytes(book);
            // The codebook's offset is the bank's size before the codebook is appended, so this
            // must come before the insert.
            putWord(out.bank, record + ovi::kWaveCodebook, static_cast<std::uint32_t>(out.bank.size()));
            out.bank.insert(out.bank.end(), bookBytes.begin(), bookBytes.end());
            // Whatever is appended next, a loop record or another codebook, then starts on a word
            // boundary.
            while (out.bank.size() % 4)
                out.bank.push_back(0);
        } else {
            for (std::int16_t s : wave.pcm) {
                // Samples are stored high byte first: -2 becomes 0xFF 0xFE.
                out.samples.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(s) >> 8));
                out.samples.push_back(static_cast<std::uint8_t>(s & 0xFF));
            }
        }
        putWord(out.bank, record + ovi::kWaveSamples, start);
        // The length is in bytes as stored, so for ADPCM it is the encoded size and not the number
        // of samples.
        putWord(out.bank, record + ovi::kWaveLength, static_cast<std::uint32_t>(out.samples.size()) - start);
        out.bank[record + ovi::kWaveKind] = wave.adpcm ? ovi::kWaveAdpcm : ovi::kWavePcm16;
        putWord(out.bank, record + ovi::kWaveRate, wave.rate);
        if (wave.loop) {
            std::uint32_t at = static_cast<std::uint32_t>(out.bank.size());
            out.bank.resize(at + ovi::kLoopRecordSize);
            putWord(out.bank, at + ovi::kLoopStart, wave.loopStart);
            putWord(out.bank, at + ovi::kLoopEnd, wave.loopEnd);
            putWord(out.bank, at + ovi::kLoopCount, wave.loopCount);
            putWord(out.bank, record + ovi::kWaveLoop, at);
        }
    }
    return out;
}

} // namespace music
