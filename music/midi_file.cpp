// Standard MIDI Files (type 0 and 1) through libsmf: channel messages, tempo changes and markers.
#include "midi_internal.h"
#include "music/files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <glib.h>
#include <smf.h>

namespace music::midi {

namespace {

// libsmf reports why a file cannot be read through GLib's log; the last message becomes the reason.
struct LogCapture {
    std::string last;
    GLogFunc previous;
    gpointer previousData = nullptr;

    // The handler gets this object's address as its user data and stays installed until the
    // destructor, so the object must not move meanwhile.
    LogCapture() { previous = g_log_set_default_handler(&LogCapture::handler, this); }
    ~LogCapture() { g_log_set_default_handler(previous, previousData); }

    static void handler(const gchar *, GLogLevelFlags, const gchar *message, gpointer self) {
        static_cast<LogCapture *>(self)->last = message ? message : "";
    }
};

// A note-on with velocity 0 counts as a release: status 0x93 with data2 0 gives kind 0x90 and
// passes.
bool isNoteOff(const Message &m) {
    int kind = m.status & 0xF0;
    return kind == 0x80 || (kind == 0x90 && m.data2 == 0);
}

// Both marker (0x06) and plain text (0x01) metadata pass. The length is tested first so that
// neither byte is read beyond the buffer.
bool isMarker(const smf_event_t *e) {
    return e->midi_buffer_length >= 2 && e->midi_buffer[0] == 0xFF &&
           (e->midi_buffer[1] == 0x06 || e->midi_buffer[1] == 0x01);
}

} // namespace

MidiFile readMidiFile(const std::string &path) {
    MidiFile out;
    smf_t *smf = nullptr;
    {
        // The block confines the capture to the load; the reason is copied out before the capture
        // is destroyed.
        LogCapture log;
        smf = smf_load(path.c_str());
        if (!smf) {
            std::string why = log.last.empty() ? "not a Standard MIDI File" : log.last;
            throw ToolError(path + ": cannot read as a MIDI file: " + why);
        }
    }
    if (smf->ppqn <= 0) {
        smf_delete(smf);
        throw ToolError(path + ": uses SMPTE time division, which kivmidi does not read");
    }
    out.ppqn = smf->ppqn;
    for (int i = 0; smf_tempo_t *t = smf_get_tempo_by_number(smf, i); i++) {
        // A later tempo at the same pulse replaces the earlier one instead of adding an entry of
        // no length.
        if (!out.tempos.empty() && out.tempos.back().pulse == t->time_pulses)
            out.tempos.back().usPerQuarter = t->microseconds_per_quarter_note;
        else
            out.tempos.push_back({t->time_pulses, static_cast<double>(t->microseconds_per_quarter_note)});
    }
    // 500000 microseconds per quarter, 120 beats a minute, is the MIDI default until a tempo event
    // says otherwise.
    if (out.tempos.empty() || out.tempos.front().pulse != 0)
        out.tempos.insert(out.tempos.begin(), Tempo{0, 500000.0});
    smf_rewind(smf);
    long order = 0;
    while (smf_event_t *e = smf_get_next_event(smf)) {
        // Taken before the filters below, so metadata and system events extend the end too;
        // perform() ends keys still down there.
        out.endPulse = std::max<long>(out.endPulse, e->time_pulses);
        if (smf_event_is_metadata(e)) {
            if (isMarker(e)) {
                char *text = smf_event_extract_text(e);
                if (text) {
                    out.markers.push_back({e->time_pulses, text});
                    std::free(text);
                }
            }
            continue;
        }
        if (e->midi_buffer_length < 1 || e->midi_buffer[0] < 0x80 || e->midi_buffer[0] >= 0xF0)
            continue; // system exclusive and system messages do not steer the channels
        Message m{e->time_pulses, order++, e->midi_buffer[0],
                  static_cast<std::uint8_t>(e->midi_buffer_length > 1 ? e->midi_buffer[1] : 0),
                  static_cast<std::uint8_t>(e->midi_buffer_length > 2 ? e->midi_buffer[2] : 0)};
        out.messages.push_back(m);
    }
    smf_delete(smf);
    // A key released and struck again at the same pulse must end before it starts again.
    std::stable_sort(out.messages.begin(), out.messages.end(), [](const Message &a, const Message &b) {
        if (a.pulse != b.pulse)
            return a.pulse < b.pulse;
        // Releases go ahead of everything else at their pulse, pedal and controller changes
        // included. The rest keep the file's order because the sort is stable.
        return isNoteOff(a) && !isNoteOff(b);
    });
    return out;
}

} // namespace music::midi
