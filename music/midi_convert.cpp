// A MIDI performance laid out as sequencer tracks: the song's time base, notes spread over tracks,
// loops, tempo commands, instruments and drum maps, written as assembler source and assembled.
#include "midi_instruments.h"
#include "midi_internal.h"
#include "music/commands.h"
#include "music/files.h"
#include "music/midi.h"
#include "music/notes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace music {

using namespace midi;

namespace midi {

double ticksPerSecond(int tempo) {
    // The player's step: (T * 24576 / 120) / frames per second, both divisions truncating.
    constexpr int kFramesPerSecond = 60;
    long step = static_cast<long>(tempo) * 24576 / 120 / kFramesPerSecond;
    return step * kFramesPerSecond / 256.0;
}

} // namespace midi

namespace {

constexpr long kLongestNote = kHoldForever - 1;
constexpr long kLongestEntry = kMaxCount + 2; // a volume or bend value with a duration holds d + 2 ticks
constexpr long kTrackTail = 64;               // volume and bend entries beyond a track's end, in ticks
constexpr int kReleaseKey = kReleaseNote;

// MIDI pulses to sequencer ticks. Each tempo of the file becomes a tempo command T proportional to
// its beats per minute (T = BPM unless the song is faster than 255). Ticks are not counted at the
// tempo's nominal rate but from the player's own clock, run by run: the clock grows by its integer
// step every frame, a note is read in the first frame whose clock has passed the note's tick, and
// a tempo command changes the step only from the frame after the one that read it. So each event
// gets the tick that the player reads in the frame nearest the event's time, and neither the
// integer steps nor the frame a tempo change lands in add up to an error over the song.
class TimeBase {
public:
    struct Segment {
        long pulse;
        double seconds; // the file's time at its start
        double secondsPerPulse;
        int tempo;  // its tempo command
        long run;   // the frame in which the player reads the command
        long clock; // the clock after that frame
        long step;  // the clock step from the next frame on
        long tick;  // where the command stands in the tracks
    };

    explicit TimeBase(const MidiFile &file) {
        double fastest = 0;
        for (const Tempo &t : file.tempos)
            fastest = std::max(fastest, 6e7 / t.usPerQuarter);
        double scale = fastest > 255 ? 255 / fastest : 1;
        for (const Tempo &t : file.tempos) {
            Segment s{t.pulse, 0, t.usPerQuarter / 1e6 / file.ppqn, 0, 0, kDefaultStep, 0, 0};
            s.tempo = std::clamp(static_cast<int>(std::lround(6e7 / t.usPerQuarter * scale)), 1, 255);
            if (!segments_.empty()) {
                const Segment &prev = segments_.back();
                s.seconds = prev.seconds + (t.pulse - prev.pulse) * prev.secondsPerPulse;
                s.run = std::max(prev.run, std::lround(s.seconds * kFramesPerSecond));
                s.clock = prev.clock + (s.run - prev.run) * prev.step;
                s.tick = firstTick(s.run);
            }
            s.step = stepOf(s.tempo);
            segments_.push_back(s);
        }
    }

    long tick(long pulse) const { return firstTick(run(pulse)); }
    // The frame nearest the pulse's time.
    long run(long pulse) const {
        const Segment &s = byPulse(pulse);
        return std::lround((s.seconds + (pulse - s.pulse) * s.secondsPerPulse) * kFramesPerSecond);
    }
    // The first tick read in frame `run`: the one just past the clock of the frame before.
    long firstTick(long run) const { return (clock(run - 1) + 255) / 256; }
    int tempoAt(long pulse) const { return byPulse(pulse).tempo; }
    const std::vector<Segment> &segments() const { return segments_; }

private:
    static constexpr long kFramesPerSecond = 60;
    static constexpr long kDefaultStep = 24576 / kFramesPerSecond; // the player's step before a tempo
    static long stepOf(int tempo) { return static_cast<long>(tempo) * 24576 / 120 / kFramesPerSecond; }

    // The clock after frame `run` (frame 0 advances at the default step and reads the first tempo).
    long clock(long run) const {
        if (run < 0)
            return 0;
        const Segment *s = &segments_.front();
        for (const Segment &seg : segments_)
            if (seg.run <= run)
                s = &seg;
        return s->clock + (run - s->run) * s->step;
    }
    const Segment &byPulse(long pulse) const {
        auto after = std::upper_bound(segments_.begin(), segments_.end(), pulse,
                                      [](long p, const Segment &s) { return p < s.pulse; });
        return after == segments_.begin() ? segments_.front() : *(after - 1);
    }
    std::vector<Segment> segments_;
};

struct SeqNote {
    long start, end; // ticks
    long pulse;      // where it starts in the file, for the curves and for messages
    int key, velocity;
    const Zone *zone;
    int tempo; // the tempo command in force at its start
    long tail; // ticks its release sounds after its end
};

struct SeqTrack {
    size_t part;
    std::vector<SeqNote> notes;
    std::vector<std::pair<long, std::string>> commands; // at ticks where no note of the track sounds
};

// Places notes (sorted by start) on tracks that each play one note at a time. A track whose note
// has ended and whose release has died away is taken first (the one free longest), then a new
// track while `limit` allows (0: no limit), then a track whose last note still rings: a new note
// on a track cuts the release of the one before, so with tracks to spare tails ring on. With
// `limit` tracks all busy, the quietest of the sounding notes and the new one gives way (a
// sounding note is cut short at the new note's start). `tails` false counts releases as no time.
// Returns the tracks; `lost` counts the notes dropped or cut.
std::vector<std::vector<SeqNote>> place(const std::vector<SeqNote> &notes, size_t limit, bool tails,
                                        long &lost) {
    std::vector<std::vector<SeqNote>> tracks;
    auto freeSince = [&](size_t t) { return tracks[t].back().end + (tails ? tracks[t].back().tail : 0); };
    auto longestFree = [&](long start, bool quiet) {
        size_t best = tracks.size();
        for (size_t t = 0; t < tracks.size(); t++) {
            long since = quiet ? freeSince(t) : tracks[t].back().end;
            if (since <= start && (best == tracks.size() || tracks[t].back().end < tracks[best].back().end))
                best = t;
        }
        return best;
    };
    for (const SeqNote &n : notes) {
        size_t best = longestFree(n.start, true);
        if (best == tracks.size() && (limit == 0 || tracks.size() < limit)) {
            tracks.push_back({n});
            continue;
        }
        if (best == tracks.size())
            best = longestFree(n.start, false);
        if (best < tracks.size()) {
            tracks[best].push_back(n);
            continue;
        }
        lost++;
        size_t quietest = 0;
        for (size_t t = 1; t < tracks.size(); t++) {
            if (tracks[t].back().velocity < tracks[quietest].back().velocity)
                quietest = t;
        }
        std::vector<SeqNote> &track = tracks[quietest];
        if (track.back().velocity >= n.velocity)
            continue;
        if (track.back().start == n.start)
            track.pop_back();
        else
            track.back().end = n.start;
        track.push_back(n);
    }
    return tracks;
}

size_t trackCount(const std::vector<SeqNote> &notes, bool tails) {
    long lost = 0;
    return place(notes, 0, tails, lost).size();
}

// How many tracks each part gets out of `budget`: enough for every release to ring when that
// fits, else all the part's chords need when that fits, else one each and the rest to the parts
// whose next track would carry the most notes.
std::vector<size_t> shareTracks(const std::vector<std::vector<SeqNote>> &notes, size_t budget,
                                const std::string &midiPath) {
    std::vector<size_t> share;
    for (bool tails : {true, false}) {
        share.clear();
        size_t total = 0;
        for (const auto &n : notes) {
            share.push_back(trackCount(n, tails));
            total += share.back();
        }
        if (total <= budget)
            return share;
    }
    if (notes.size() > budget)
        throw ToolError(midiPath + ": " + std::to_string(notes.size()) +
                        " channels play notes, but the song may have only " + std::to_string(budget) +
                        " tracks (--tracks); each channel needs one");
    std::vector<std::vector<size_t>> loads(notes.size());
    for (size_t p = 0; p < notes.size(); p++) {
        long lost = 0;
        for (const auto &track : place(notes[p], 0, false, lost))
            loads[p].push_back(track.size());
    }
    share.assign(notes.size(), 1);
    for (size_t left = budget - notes.size(); left > 0; left--) {
        size_t best = notes.size();
        for (size_t p = 0; p < notes.size(); p++) {
            if (share[p] < loads[p].size() &&
                (best == notes.size() || loads[p][share[p]] > loads[best][share[best]]))
                best = p;
        }
        if (best == notes.size())
            break;
        share[best]++;
    }
    return share;
}

bool soundsAt(const SeqTrack &t, long tick) {
    for (const SeqNote &n : t.notes) {
        if (n.start < tick && tick < n.end)
            return true;
    }
    return false;
}

std::string normalized(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string counted(size_t n, const std::string &thing) {
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

std::string beat(long pulse, int ppqn) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(pulse) / ppqn);
    return text;
}

template <class T, class F>
std::vector<std::pair<long, int>> inTicks(const std::vector<Step<T>> &steps, const TimeBase &time, F value) {
    std::vector<std::pair<long, int>> out;
    for (const Step<T> &s : steps) {
        long tick = time.tick(s.pulse);
        int v = value(s.value);
        if (!out.empty() && out.back().first == tick)
            out.back().second = v;
        else if (out.empty() || out.back().second != v)
            out.push_back({tick, v});
    }
    if (out.empty() || out.front().first != 0)
        out.insert(out.begin(), {0, out.empty() ? 0 : out.front().second});
    return out;
}

template <class T> T valueAt(const std::vector<Step<T>> &steps, long pulse) {
    T v = steps.front().value;
    for (const Step<T> &s : steps) {
        if (s.pulse > pulse)
            break;
        v = s.value;
    }
    return v;
}

// Writes a volume or pitch-bend track: each value held until the next, the last one past `end`,
// with an entry boundary at `split` (the loop start) so the loop restarts the track at its place.
void writeCurve(std::string &out, const std::vector<std::pair<long, int>> &steps, long end, long split) {
    std::vector<std::pair<long, int>> cut = steps;
    if (split > 0) {
        auto at = std::find_if(cut.begin(), cut.end(), [&](const auto &s) { return s.first >= split; });
        if (at == cut.end() || at->first != split) {
            int v = (at == cut.begin() ? cut.front() : *(at - 1)).second;
            cut.insert(at, {split, v});
        }
    }
    int column = 0;
    for (size_t k = 0; k < cut.size(); k++) {
        long from = cut[k].first, to = k + 1 < cut.size() ? cut[k + 1].first : end;
        for (long left = to - from; left > 0;) {
            long n = std::min(left, kLongestEntry);
            if (left - n == 1) // a lone tick left over cannot stand as a duration of one
                n--;
            out += column++ % 8 == 0 ? "\n   " : "";
            out += " " + std::to_string(cut[k].second) + (n > 1 ? ":" + std::to_string(n) : "");
            left -= n;
        }
    }
    out += "\n";
}

class Converter {
public:
    explicit Converter(const MidiOptions &o)
        : o_(o), file_(readMidiFile(o.midi)), time_(file_), font_(o.sf2) {}

    MidiSong run() {
        if (o_.tracks < 1 || o_.tracks > kMaxSongTracks)
            throw ToolError("--tracks must be 1 to " + std::to_string(kMaxSongTracks));
        parts_ = perform(file_);
        if (parts_.empty())
            throw ToolError(o_.midi + ": plays no notes");
        findLoop();
        std::vector<std::vector<SeqNote>> notes;
        std::vector<Part> sounding;
        for (Part &part : parts_) {
            std::vector<SeqNote> n = resolve(part);
            if (n.empty())
                continue;
            notes.push_back(std::move(n));
            sounding.push_back(std::move(part));
        }
        parts_ = std::move(sounding);
        if (parts_.empty())
            throw ToolError(o_.midi + ": plays no note that " + o_.sf2 + " has a sample for");
        layOut(notes);
        std::string source = write();
        MidiSong song;
        Assembled a = assemble(source, o_.midi);
        song.source = std::move(source);
        song.song = std::move(a.bytes);
        song.bank = buildBank(waves_);
        song.warnings = std::move(warnings_);
        return song;
    }

private:
    void warn(const std::string &text) { warnings_.push_back(text); }

    void findLoop() {
        long start = -1, end = -1;
        if (o_.loop) {
            start = std::lround(o_.loopStart * file_.ppqn);
            end = std::lround(o_.loopEnd * file_.ppqn);
        } else {
            for (const Marker &m : file_.markers) {
                std::string t = normalized(m.text);
                if (t == "loopstart" && start < 0)
                    start = m.pulse;
                else if (t == "loopend" && end < 0)
                    end = m.pulse;
            }
            if (start < 0 && end < 0)
                return;
            if (start < 0)
                start = 0;
            if (end < 0)
                end = file_.endPulse;
        }
        if (start < 0 || end <= start)
            throw ToolError(o_.midi + ": the loop from beat " + beat(start, file_.ppqn) + " to beat " +
                            beat(end, file_.ppqn) + " is empty");
        loopStart_ = time_.tick(start);
        loopEnd_ = time_.tick(end);
        if (loopEnd_ <= loopStart_)
            throw ToolError(o_.midi + ": the loop from beat " + beat(start, file_.ppqn) + " to beat " +
                            beat(end, file_.ppqn) + " is shorter than a tick");
    }

    bool looped() const { return loopEnd_ > 0; }

    // The part's notes in ticks with the zones that play them, cut at the loop's ends.
    std::vector<SeqNote> resolve(const Part &part) {
        std::vector<SeqNote> out;
        for (const Note &n : part.notes) {
            SoundFont::PresetId preset = presetFor(part, n.bank, n.program);
            if (part.drums && n.key == kReleaseKey) {
                warnOnce(
                    "key96:" + std::to_string(part.channel),
                    o_.midi +
                        ": channel 10 plays key 96, which drum maps cannot hold; those notes are left out");
                continue;
            }
            const Zone *zone = font_.zone(preset, n.key, n.velocity);
            if (!zone) {
                warnOnce("zone:" + preset.name + ":" + std::to_string(n.key),
                         o_.sf2 + ": " + preset.name + " has no sample for key " + std::to_string(n.key) +
                             "; those notes are left out");
                continue;
            }
            int tempo = time_.tempoAt(n.start);
            Envelope e = makeEnvelope(*zone, ticksPerSecond(tempo));
            SeqNote s{time_.tick(n.start),
                      time_.tick(n.end),
                      n.start,
                      n.key,
                      n.velocity,
                      zone,
                      tempo,
                      static_cast<long>(e.bytes[6]) * e.bytes[0]};
            s.end = std::max(s.end, s.start + 1);
            if (looped()) {
                if (s.start >= loopEnd_)
                    continue;
                if (s.start < loopStart_)
                    s.end = std::min(s.end, loopStart_);
                s.end = std::min(s.end, loopEnd_);
            }
            if (s.end - s.start > kLongestNote)
                throw ToolError(o_.midi + ": the note of channel " + std::to_string(part.channel + 1) +
                                " at beat " + beat(n.start, file_.ppqn) + " lasts " +
                                std::to_string(s.end - s.start) + " ticks; the sequencer's longest note is " +
                                std::to_string(kLongestNote));
            out.push_back(s);
        }
        std::stable_sort(out.begin(), out.end(),
                         [](const SeqNote &a, const SeqNote &b) { return a.start < b.start; });
        return out;
    }

    SoundFont::PresetId presetFor(const Part &part, int bank, int program) {
        auto key = std::make_pair(bank, program);
        auto found = presets_.find(key);
        if (found != presets_.end())
            return found->second;
        bool exact = false;
        SoundFont::PresetId p = font_.find(bank, program, exact);
        if (!exact)
            warn(o_.sf2 + ": has no program " + std::to_string(program) + " in bank " + std::to_string(bank) +
                 " (channel " + std::to_string(part.channel + 1) + "); using " + p.name + " (bank " +
                 std::to_string(p.bank) + ", program " + std::to_string(p.program) + ") instead");
        presets_[key] = p;
        return p;
    }

    void warnOnce(const std::string &key, const std::string &text) {
        if (warned_.insert(key).second)
            warn(text);
    }

    // Tempo changes, each hosted by a track that is between notes at that tick, or by a track of
    // its own (a conductor) when every track sounds there.
    std::vector<std::pair<long, int>> tempoChanges() const {
        std::vector<std::pair<long, int>> out;
        for (const TimeBase::Segment &s : time_.segments()) {
            long tick = s.tick;
            if (looped() && tick >= loopEnd_)
                break;
            if (!out.empty() && out.back().first == tick)
                out.back().second = s.tempo;
            else if (out.empty() || out.back().second != s.tempo)
                out.push_back({tick, s.tempo});
        }
        // A loop that changes tempo on the way starts each pass at its own tempo again.
        bool changesAtStart =
            std::any_of(out.begin(), out.end(), [&](const auto &c) { return c.first == loopStart_; });
        if (looped() && out.size() > 1 && !changesAtStart) {
            int atStart = out.front().second;
            for (const auto &c : out)
                atStart = c.first <= loopStart_ ? c.second : atStart;
            out.push_back({loopStart_, atStart});
            std::stable_sort(out.begin(), out.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
        }
        return out;
    }

    void layOut(const std::vector<std::vector<SeqNote>> &notes) {
        std::vector<std::pair<long, int>> tempos = tempoChanges();
        std::vector<std::string> crowded;
        for (size_t budget = static_cast<size_t>(o_.tracks);; budget--) {
            tracks_.clear();
            conductor_.clear();
            crowded.clear();
            std::vector<size_t> share = shareTracks(notes, budget, o_.midi);
            for (size_t p = 0; p < notes.size(); p++) {
                long lost = 0;
                for (auto &t : place(notes[p], share[p], true, lost))
                    tracks_.push_back({p, std::move(t), {}});
                if (lost > 0)
                    crowded.push_back(o_.midi + ": channel " + std::to_string(parts_[p].channel + 1) +
                                      " plays more notes at once than its " + counted(share[p], "track") +
                                      "; " + counted(lost, "quieter note") +
                                      " left out or cut short (--tracks " + std::to_string(o_.tracks) + ")");
            }
            for (SeqTrack &t : tracks_)
                startEarlyOnSoundingVoices(t);
            for (const auto &[tick, tempo] : tempos) {
                std::string command = "tempo " + std::to_string(tempo);
                // The last track between notes: a tempo command changes every channel's step, and
                // the channels after the one that reads it take the new step in the same frame.
                auto host = std::find_if(tracks_.rbegin(), tracks_.rend(),
                                         [&](const SeqTrack &t) { return !soundsAt(t, tick); });
                if (host == tracks_.rend())
                    conductor_.push_back({tick, command});
                else
                    host->commands.push_back({tick, command});
            }
            // A conductor needs a track of its own: one fewer for the notes, if the cap is reached.
            if (conductor_.empty() || tracks_.size() < static_cast<size_t>(o_.tracks) || budget == 1)
                break;
        }
        warnings_.insert(warnings_.end(), crowded.begin(), crowded.end());
        if (!conductor_.empty()) {
            if (tracks_.size() >= static_cast<size_t>(o_.tracks))
                throw ToolError(o_.midi + ": needs a track of its own for its tempo changes, but --tracks " +
                                std::to_string(o_.tracks) + " leaves none");
            tracks_.push_back({parts_.size(), {}, conductor_});
        }
    }

    // A note on a voice that still sounds (its last note's release has not died away) starts a
    // frame late: the player first fades the old sound out over one frame. Such a note is read a
    // frame earlier, so that it sounds when the file says.
    void startEarlyOnSoundingVoices(SeqTrack &t) const {
        for (size_t i = 1; i < t.notes.size(); i++) {
            SeqNote &prev = t.notes[i - 1], &n = t.notes[i];
            if (prev.end + prev.tail <= n.start)
                continue;
            long earlier = time_.firstTick(time_.run(n.pulse) - 1);
            if (earlier <= prev.start || (looped() && n.start >= loopStart_ && earlier < loopStart_))
                continue;
            n.start = earlier;
            prev.end = std::min(prev.end, earlier);
        }
    }

    int waveOf(const Zone *zone, double highest) {
        auto [it, fresh] = waveIndex_.try_emplace(zone, static_cast<int>(waveZones_.size()));
        if (fresh) {
            waveZones_.push_back(zone);
            highest_.push_back(highest);
        }
        highest_[static_cast<size_t>(it->second)] =
            std::max(highest_[static_cast<size_t>(it->second)], highest);
        return it->second;
    }

    size_t envelopeNumber(const SeqNote &n) {
        Envelope e = makeEnvelope(*n.zone, ticksPerSecond(n.tempo));
        auto [it, fresh] = envelopeIndex_.try_emplace(e, envelopes_.size());
        if (fresh)
            envelopes_.push_back(e);
        return it->second;
    }
    std::string envelopeOf(const SeqNote &n) { return "e" + std::to_string(envelopeNumber(n)); }

    // The drum map for a tempo: every key the kit plays, with its first note's zone.
    std::string drumMapOf(const Part &part, int tempo) {
        auto [it, fresh] = drumMaps_.try_emplace(tempo, std::map<int, std::string>());
        if (fresh) {
            for (const SeqTrack &t : tracks_) {
                if (&parts_[t.part] != &part)
                    continue;
                for (const SeqNote &n : t.notes) {
                    if (it->second.count(n.key))
                        continue;
                    int pan = std::clamp(
                        static_cast<int>(std::lround(valueAt(part.pan, n.pulse) + n.zone->pan * 64)), 0, 127);
                    it->second[n.key] = noteName(n.key) + " " + std::to_string(waveOf(n.zone, n.key)) + " " +
                                        envelopeOf(SeqNote{0, 0, 0, n.key, n.velocity, n.zone, tempo, 0}) +
                                        " " + std::to_string(pan * 2) + " " + noteName(n.key);
                }
            }
        }
        return "d" + std::to_string(tempo);
    }

    std::string write() {
        std::vector<std::string> sections;
        long songEnd = looped() ? loopEnd_ : time_.tick(file_.endPulse);
        for (const SeqTrack &t : tracks_)
            for (const SeqNote &n : t.notes)
                songEnd = std::max(songEnd, n.end);
        for (size_t i = 0; i < tracks_.size(); i++)
            sections.push_back(writeTrack(i, songEnd));
        if (waveZones_.size() > kMaxCount || envelopes_.size() > kMaxCount || drumMaps_.size() > 256)
            throw ToolError(o_.midi + ": needs " + std::to_string(waveZones_.size()) + " waves, " +
                            std::to_string(envelopes_.size()) + " envelopes and " +
                            std::to_string(drumMaps_.size()) +
                            " drum maps; the sequencer takes at most 32767, 32767 and 256");
        for (size_t w = 0; w < waveZones_.size(); w++)
            waves_.push_back(makeWave(*waveZones_[w], highest_[w], o_.rate, !o_.pcm));
        std::string out = "; " + o_.midi + " with the instruments of " + o_.sf2 + ", made by kivmidi\n";
        for (size_t e = 0; e < envelopes_.size(); e++) {
            out += ".envelope e" + std::to_string(e);
            for (std::uint8_t b : envelopes_[e].bytes)
                out += " " + std::to_string(b);
            out += "\n";
        }
        for (const auto &[tempo, entries] : drumMaps_) {
            out += ".drummap d" + std::to_string(tempo) + "\n";
            for (const auto &[key, line] : entries)
                out += "    " + line + "\n";
        }
        for (const std::string &s : sections)
            out += s;
        return out;
    }

    std::string writeTrack(size_t index, long songEnd) {
        const SeqTrack &t = tracks_[index];
        bool conductor = t.part == parts_.size();
        const Part *part = conductor ? nullptr : &parts_[t.part];
        std::vector<std::pair<long, std::string>> commands = t.commands;
        if (looped()) {
            commands.push_back({loopStart_, "for forever"});
            commands.push_back({loopEnd_, "next"});
        }
        // Tempo at a loop's start goes after the loop opens, so that every pass sets it.
        std::stable_sort(commands.begin(), commands.end(), [&](const auto &a, const auto &b) {
            if (a.first != b.first)
                return a.first < b.first;
            return a.second == "for forever" && b.second != "for forever";
        });
        std::string out = ".track " + std::to_string(index) + "\n    velon\n";
        bool volumeTrack = false, bendTrack = false;
        int range = 0;
        if (part) {
            volumeTrack = part->volume.size() > 1;
            bendTrack = !part->drums && (part->bend.size() > 1 || part->bend.front().value != 0);
            if (!volumeTrack)
                out += "    volume " + std::to_string(part->volume.front().value) + "\n";
            range = std::clamp(static_cast<int>(std::ceil(part->bendRange - 1e-9)), 1, 255);
            if (bendTrack)
                out += "    bendrange " + std::to_string(range) + "\n";
        }
        long cur = 0;
        int column = 0;
        auto item = [&](const std::string &text) {
            out += column++ % 8 == 0 ? (column > 1 ? "\n   " : "   ") : "";
            out += " " + text;
        };
        auto line = [&](const std::string &text) {
            if (column > 0)
                out += "\n";
            column = 0;
            out += "    " + text + "\n";
        };
        // A rest carries the velocity of the note before it: the player takes a release event's
        // velocity as the channel's, and the note's release tail must keep its level.
        int velocity = 0;
        auto restTo = [&](long tick) {
            while (cur < tick) {
                long n = std::min(tick - cur, kLongestNote);
                item("rel:" + std::to_string(n) + "@" + std::to_string(velocity));
                cur += n;
            }
        };
        size_t next = 0;
        auto commandsUpTo = [&](long tick) {
            for (; next < commands.size() && commands[next].first <= tick; next++) {
                restTo(commands[next].first);
                line(commands[next].second);
            }
        };
        int wave = -1, transpose = 0, pan = -1;
        std::string envelope, drums;
        double bendUp = 0;
        if (bendTrack)
            for (const auto &s : part->bend)
                bendUp = std::max(bendUp, s.value);
        // Wave, envelope, pan or drum map before a note that needs others than the last note's;
        // the first note's are chosen at the start, so that no rest comes before an envelope.
        auto prepare = [&](const SeqNote &n) {
            if (part->drums) {
                std::string map = drumMapOf(*part, n.tempo);
                if (map != drums)
                    line("drums " + (drums = map));
                return n.key;
            }
            int w = waveOf(n.zone, n.key + bendUp);
            if (w != wave)
                line("wave " + std::to_string(wave = w));
            std::string e = envelopeOf(n);
            if (e != envelope)
                line("envelope " + (envelope = e));
            int p = valueAt(part->pan, n.pulse) * 2;
            if (p != pan)
                line("pan " + std::to_string(pan = p));
            // Key 96 is the release event's byte: it plays as key 95 transposed up.
            int wanted = n.key == kReleaseKey ? 1 : 0;
            if (wanted != transpose)
                line("trans " + std::to_string(transpose = wanted));
            return n.key - wanted;
        };
        if (conductor)
            line("envelope e0"); // it plays only rests, but every sequence chooses an envelope
        else
            prepare(t.notes.front());
        for (const SeqNote &n : t.notes) {
            commandsUpTo(n.start);
            restTo(n.start);
            int key = prepare(n);
            velocity = amplitudeValue(n.velocity);
            item(noteName(key) + ":" + std::to_string(n.end - n.start) + "@" + std::to_string(velocity));
            cur = n.end;
        }
        // The last note's release sounds out before the track stops.
        long trackEnd =
            t.notes.empty() ? songEnd : std::max(songEnd, t.notes.back().end + t.notes.back().tail);
        commandsUpTo(looped() ? loopEnd_ : trackEnd);
        if (!looped()) {
            restTo(trackEnd);
            line("stop");
        } else if (column > 0) {
            out += "\n";
        }
        long end = (looped() ? loopEnd_ : trackEnd) + kTrackTail;
        if (volumeTrack) {
            out += ".volume " + std::to_string(index);
            writeCurve(out, inTicks(part->volume, time_, [](int v) { return v; }), end,
                       looped() ? loopStart_ : 0);
        }
        if (bendTrack) {
            out += ".bend " + std::to_string(index);
            auto units = [range](double semis) {
                return std::clamp(static_cast<int>(std::lround(semis * 64 / range)), -64, 63);
            };
            writeCurve(out, inTicks(part->bend, time_, units), end, looped() ? loopStart_ : 0);
        }
        return out;
    }

    const MidiOptions &o_;
    MidiFile file_;
    TimeBase time_;
    SoundFont font_;
    std::vector<Part> parts_;
    long loopStart_ = 0, loopEnd_ = 0; // ticks; loopEnd_ 0 = no loop
    std::vector<SeqTrack> tracks_;
    std::vector<std::pair<long, std::string>> conductor_;
    std::map<std::pair<int, int>, SoundFont::PresetId> presets_;
    std::set<std::string> warned_;
    std::map<const Zone *, int> waveIndex_;
    std::vector<const Zone *> waveZones_;
    std::vector<double> highest_;
    std::map<Envelope, size_t> envelopeIndex_;
    std::vector<Envelope> envelopes_;
    std::map<int, std::map<int, std::string>> drumMaps_;
    std::vector<BankWave> waves_;
    std::vector<std::string> warnings_;
};

} // namespace

MidiSong convertMidi(const MidiOptions &options) {
    return Converter(options).run();
}

} // namespace music
