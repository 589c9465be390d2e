/*
 * Reads Standard MIDI and HMP songs into one shared event table and sends due events to a MIDI
 * route; separately, it holds one CD audio track for a caller to collect. Queueing a song inspects
 * it, which refills the table, then opens the synthesiser or, failing that, the sequencer. The
 * caller then passes a rising playhead to the schedule call, which sends the events reached since
 * the last call. HMP songs are only measured and leave the table empty. The state is in file-level
 * variables without locks, so these calls belong on one thread.
 */
#include "tk2/sound/tk2_v1_music.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "shared/media/containers/tk2_mac_resource.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/sound/tk2_v1_sound.h"

namespace {

Tk2MusicEvent g_tk2_music_events[TK2_MUSIC_EVENTS];
uint16_t g_tk2_music_event_count = 0;
uint16_t g_tk2_music_ticks_per_quarter = 96;
uint8_t g_tk2_music_loop_enabled = 0;
uint32_t g_tk2_music_loop_duration_us = 0;
uint8_t g_tk2_music_backend_proven = 0;
uint8_t g_tk2_music_schedule_clock_valid = 0;
uint16_t g_tk2_music_schedule_loop_count = 0;
uint32_t g_tk2_music_schedule_playhead_us = 0;
uint32_t g_tk2_music_volume_0_128 = 128;

// 0 is closed, 1 is open and 2 is open with a failed send. In state 2 g_tk2_midi_route still names
// the route, so that the close can release it.
int32_t g_tk2_midi_state = 0;
int32_t g_tk2_midi_route = 0;
const Tk2MidiRouteOps *g_tk2_midi_ops = nullptr;

uint8_t *g_tk2_cdda_pcm_data = nullptr;
uint64_t g_tk2_cdda_pcm_size = 0;
int32_t g_tk2_cdda_disc_track = 0;
uint8_t g_tk2_cdda_loop = 0;
uint8_t g_tk2_cdda_queued = 0;

const Tk2MidiRouteOps &ops() {
    return g_tk2_midi_ops ? *g_tk2_midi_ops : *tk2_v1_midi_platform_routes();
}

void clear_schedule() {
    g_tk2_music_schedule_clock_valid = 0;
    g_tk2_music_schedule_loop_count = 0;
    g_tk2_music_schedule_playhead_us = 0;
}

// Standard variable-length quantity, most significant group first.
bool read_vlq(GkByteCursor *c, uint32_t *out) {
    // Four groups give at most 28 bits; a fourth byte that still has bit 7 set is an error. The
    // bytes 81 10 give 1 * 128 + 16 = 144.
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) {
        if (!gk_cursor_has(c, 1)) return false;
        const uint8_t b = gk_read_u8(c);
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80)) {
            *out = v;
            return true;
        }
    }
    return false;
}

// HMP delta: least significant group first, bit 7 marks the last byte.
bool read_hmp_delta(GkByteCursor *c, uint32_t *out) {
    // The same 144 is written 10 81 here: 16 from the first byte plus 1 << 7 from the last.
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) {
        if (!gk_cursor_has(c, 1)) return false;
        const uint8_t b = gk_read_u8(c);
        v |= (uint32_t)(b & 0x7F) << (7 * i);
        if (b & 0x80) {
            *out = v;
            return true;
        }
    }
    return false;
}

void store(const Tk2MusicEvent &e) {
    // Events beyond the table's size are dropped without an error, while the inspection counters
    // go on counting them.
    if (g_tk2_music_event_count < TK2_MUSIC_EVENTS) g_tk2_music_events[g_tk2_music_event_count++] = e;
}

// One track's events; false on an error. Stores when `keep`.
bool parse_track(const uint8_t *bytes, size_t size, bool hmp, bool keep, Tk2MusicInspection *in,
                 int16_t *end_of_track, uint32_t *end_tick) {
    GkByteCursor c = gk_cursor(bytes, size);
    uint32_t tick = 0;
    uint8_t running = 0;
    while (gk_cursor_has(&c, 1)) {
        uint32_t delta = 0;
        if (!(hmp ? read_hmp_delta(&c, &delta) : read_vlq(&c, &delta))) return false;
        tick += delta;
        if (!gk_cursor_has(&c, 1)) return false;
        // Taking zero bytes only peeks: under running status this byte is already the first data
        // byte and must stay unread. After 90 3C 40, a delta and then 3E 40 make a second note-on
        // with status 90.
        uint8_t status = *gk_cursor_take(&c, 0);
        if (status & 0x80) {
            gk_read_u8(&c);
        } else {
            if (!running) return false;
            status = running;
        }
        in->events++;
        if (status >= 0x80 && status <= 0xEF) {
            running = status;
            // Program change and channel pressure, C0 to DF, carry one data byte and the other
            // channel messages two.
            const int len = (status >= 0xC0 && status <= 0xDF) ? 1 : 2;
            if (!gk_cursor_has(&c, (size_t)len)) return false;
            Tk2MusicEvent e{tick, status, gk_read_u8(&c), 0, (uint8_t)len};
            if (len == 2) e.data2 = gk_read_u8(&c);
            in->channel_events++;
            if (keep) store(e);
        } else if (status == 0xF0 || status == 0xF7) {
            uint32_t len = 0;
            if (!read_vlq(&c, &len) || !gk_cursor_take(&c, len)) return false;
        } else if (status == 0xFF) {
            if (!gk_cursor_has(&c, 1)) return false;
            const uint8_t type = gk_read_u8(&c);
            uint32_t len = 0;
            if (!read_vlq(&c, &len) || !gk_cursor_take(&c, len)) return false;
            in->meta_events++;
            if (type == 0x2F && end_of_track) (*end_of_track)++;
            // Meta events are stored with length 0; the scheduler counts them as due but does not
            // send them.
            if (keep) store(Tk2MusicEvent{tick, 0xFF, type, 0, 0});
        } else if (hmp) {
            // HMP tracks may hold the other system messages, which are skipped with their data
            // bytes. In a Standard MIDI file they are an error.
            const size_t len = (status == 0xF1 || status == 0xF3) ? 1 : status == 0xF2 ? 2 : 0;
            if (!gk_cursor_take(&c, len) && len) return false;
        } else {
            return false;
        }
    }
    *end_tick = tick;
    return true;
}

int inspect_smf(const uint8_t *data, size_t size, Tk2MusicInspection *in) {
    // The result is 0 for a good song, -2 for a bad header or chunk layout and -1 for a track that
    // does not parse.
    if (size < 14 || gk_be32(data + 4) != 6) return -2;
    const uint16_t tracks = gk_be16(data + 10);
    const uint16_t division = gk_be16(data + 12);
    if (division == 0) return -2;
    g_tk2_music_ticks_per_quarter = division;
    in->kind = 1;
    in->track_count = (int16_t)tracks;
    size_t pos = 14;
    uint32_t length = 0;
    for (uint32_t t = 0; t < tracks; t++) {
        // The length test below keeps pos within size, so this subtraction cannot wrap.
        if (size - pos < 8 || std::memcmp(data + pos, "MTrk", 4) != 0) return -2;
        const uint32_t len = gk_be32(data + pos + 4);
        if (len > size - pos - 8) return -2;
        // Chunks past the sixteenth are checked for layout but not parsed, so their events are
        // neither counted nor stored.
        if (t < 16) {
            uint32_t end = 0;
            if (!parse_track(data + pos + 8, len, false, true, in, &in->end_of_track[t], &end))
                return -1;
            if (end > length) length = end;
        }
        pos += 8 + (size_t)len;
    }
    in->length = length;
    // A quarter note is taken as 500,000 us, as in the scheduler: 192 ticks at division 96 last
    // 1,000,000 us.
    in->duration_us = (uint32_t)((uint64_t)length * 500000u / division);
    in->event_total = (int16_t)in->events;
    in->has_channel_events = in->schedulable = in->channel_events > 0 ? 1 : 0;
    in->ok = 1;
    return 0;
}

int inspect_hmp(const uint8_t *data, size_t size, Tk2MusicInspection *in) {
    if (size < 776) return -2;
    static const uint8_t zeros[6] = {0, 0, 0, 0, 0, 0};
    size_t pos;
    if (std::memcmp(data + 8, "013195", 6) == 0)
        pos = 904;
    else if (std::memcmp(data + 8, zeros, 6) == 0)
        pos = 776;
    else
        return -2;
    const uint32_t tracks = gk_le32(data + 48);
    const uint32_t tempo = gk_le32(data + 56);
    if (tracks < 1 || tracks > 32 || tempo == 0) return -2;
    in->kind = 2;
    in->track_count = (int16_t)tracks;
    g_tk2_music_ticks_per_quarter = 60;
    uint32_t length = 0;
    int result = 0;
    for (uint32_t t = 0; t < tracks && result == 0; t++) {
        if (pos > size || size - pos < 12) {
            result = -2;
            break;
        }
        // The chunk length counts its own 12-byte header, unlike that of an MTrk chunk, so it
        // cannot be under 12 and pos moves on by len alone.
        const uint32_t len = gk_le32(data + pos + 4);
        if (len < 12 || len > size - pos) {
            result = -1;
            break;
        }
        int16_t scratch = 0;
        uint32_t end = 0;
        if (!tk2_inspect_hmp_track(data + pos + 12, len - 12, in,
                                   t < 16 ? &in->end_of_track[t] : &scratch, &end)) {
            result = -1;
            break;
        }
        if (end > length) length = end;
        pos += len;
    }
    if (result == 0) {
        in->length = length;
        // Tempo 120 and 240 ticks give 240 * 60,000,000 / 7,200 = 2,000,000 us.
        in->duration_us = (uint32_t)((uint64_t)length * 60000000u / ((uint64_t)tempo * 60u));
        in->ok = 1;
    }
    // Measured, never played: the table is emptied again.
    std::memset(g_tk2_music_events, 0, sizeof g_tk2_music_events);
    g_tk2_music_event_count = 0;
    clear_schedule();
    // With schedulable at 0, queue_inspected reports the song as queued and returns 0 without
    // opening an output.
    in->event_total = 0;
    in->has_channel_events = in->schedulable = 0;
    return result;
}

int queue_inspected(const uint8_t *data, size_t size, int loop, Tk2MusicQueueReceipt *r) {
    // The previous song's notes would otherwise sound for ever: the original
    // replaces the table under an open output without a note-off.
    if (g_tk2_midi_state == 1) {
        for (int ch = 0; ch < 16; ch++) {
            const Tk2MusicEvent off{0, (uint8_t)(0xB0 | ch), 123, 0, 2};
            if (!tk2_v1_midi_backend_send(&off)) break;
        }
    }
    // queued is set before the inspection, so on its own it does not mean that the song can be
    // played.
    r->queued = 1;
    Tk2MusicInspection in;
    if (tk2_v1_sound_inspect_music_data(data, size, &in) != 0) return 0;
    if (!in.schedulable) return 0;
    g_tk2_music_loop_enabled = loop ? 1 : 0;
    g_tk2_music_loop_duration_us = in.duration_us;
    g_tk2_music_backend_proven = tk2_v1_midi_backend_open() == 1 ? 1 : 0;
    r->has_events = g_tk2_music_event_count > 0;
    r->schedulable = 1;
    r->output_live = g_tk2_music_backend_proven;
    r->has_channel_events = (uint32_t)in.has_channel_events;
    r->duration_us = in.duration_us;
    r->event_total = in.event_total;
    return g_tk2_music_backend_proven;
}

bool send_bytes(const uint8_t *bytes, int count) {
    const Tk2MidiRouteOps &o = ops();
    if (g_tk2_midi_route == 2) return o.synth_send && o.synth_send(o.user, bytes, count);
    if (g_tk2_midi_route == 1) return o.seq_send && o.seq_send(o.user, bytes, count);
    return false;
}

void send_channel_volumes() {
    if (g_tk2_music_volume_0_128 > 128) g_tk2_music_volume_0_128 = 128;
    for (int ch = 0; ch < 16; ch++) {
        // Each channel gets controller 7 at 127, which tk2_v1_midi_backend_send scales by the
        // music volume; at volume 64 the byte sent is (64 * 127 + 64) >> 7 = 64.
        const Tk2MusicEvent e{0, (uint8_t)(0xB0 | ch), 7, 127, 2};
        if (!tk2_v1_midi_backend_send(&e)) break;
    }
}

}  // namespace

void tk2_v1_midi_set_route_ops(const Tk2MidiRouteOps *table) {
    // The close must come before the swap, so that an open route is closed through the table that
    // opened it.
    tk2_v1_midi_backend_close();
    g_tk2_midi_ops = table;
}

// Events are added to the shared table after those already there; the count is not reset here.
// Returns 1 on success.
int tk2_inspect_hmp_track(const uint8_t *track, size_t size, Tk2MusicInspection *inspection,
                          int16_t *end_of_track, uint32_t *out_end_tick) {
    if (!inspection || (!track && size)) return 0;
    uint32_t end = 0;
    if (!parse_track(track, size, true, true, inspection, end_of_track, &end)) return 0;
    if (out_end_tick) *out_end_tick = end;
    return 1;
}

int tk2_v1_sound_inspect_music_data(const uint8_t *data, size_t size, Tk2MusicInspection *out) {
    // The previous song is gone from here on, even when out or data is null or the format is
    // unknown.
    g_tk2_music_event_count = 0;
    clear_schedule();
    if (!out) return -2;
    std::memset(out, 0, sizeof *out);
    if (!data) return -2;
    if (size >= 4 && std::memcmp(data, "MThd", 4) == 0) return inspect_smf(data, size, out);
    if (size >= 8 && std::memcmp(data, "HMIMIDIP", 8) == 0) return inspect_hmp(data, size, out);
    return -2;
}

const Tk2MusicEvent *tk2_v1_sound_music_events(int *count) {
    if (count) *count = g_tk2_music_event_count;
    return g_tk2_music_events;
}

int tk2_v1_sound_queue_music(int n, int loop, Tk2MusicQueueReceipt *receipt) {
    Tk2MusicQueueReceipt scratch;
    Tk2MusicQueueReceipt *r = receipt ? receipt : &scratch;
    std::memset(r, 0, sizeof *r);
    // Errors are -2 for an index outside 0 to 28, -1 for no bound archive and -3 for no data;
    // otherwise the result is 1 with a live output and 0 without.
    if (n < 0 || n > 28) return -2;
    const Tk2GdatLoader *l = tk2_v1_sound_bound_loader();
    if (!l) return -1;
    std::snprintf(r->source, sizeof r->source, "GRAPHICS.DAT::GDAT(04,%02x,03,00)", n);
    uint64_t size = 0;
    const uint8_t *data = tk2_v1_query_gdat_entry_data_ptr(l, 4, n, 3, 0, &size);
    if (!data || size == 0) return -3;
    return queue_inspected(data, (size_t)size, loop, r);
}

int tk2_v1_sound_queue_mac_midi(const uint8_t *fork, size_t size, int song_id, int loop,
                                Tk2MusicQueueReceipt *receipt) {
    Tk2MusicQueueReceipt scratch;
    Tk2MusicQueueReceipt *r = receipt ? receipt : &scratch;
    std::memset(r, 0, sizeof *r);
    if (song_id < -32768 || song_id > 32767) return -3;
    const uint8_t *song = nullptr;
    uint32_t song_size = 0;
    if (tk2_v1_mac_resource_find(fork, size, "SONG", (uint16_t)song_id, &song, &song_size,
                                 nullptr) != 0 ||
        song_size < 2)
        return -3;
    // The song resource starts with the big-endian id of its MIDI resource. Ids are signed but
    // looked up as 16 raw bits, so -1 is searched as 65535.
    const int16_t data_id = (int16_t)gk_be16(song);
    static const char *const types[3] = {"cmid", "Midi", "MIDI"};
    for (const char *type : types) {
        const uint8_t *data = nullptr;
        uint32_t data_size = 0;
        if (tk2_v1_mac_resource_find(fork, size, type, (uint16_t)data_id, &data, &data_size,
                                     nullptr) == 0) {
            std::snprintf(r->source, sizeof r->source, "Tarkaneth II::SONG(%d)->%.4s(%d)", song_id,
                          type, data_id);
            // The first type found decides the result; if its data does not parse, the next type
            // is not tried.
            return queue_inspected(data, data_size, loop, r);
        }
    }
    return -3;
}

int tk2_v1_sound_queue_cdda(const uint8_t *pcm, uint64_t size, int track, int loop, int available,
                            Tk2MusicQueueReceipt *receipt) {
    Tk2MusicQueueReceipt scratch;
    Tk2MusicQueueReceipt *r = receipt ? receipt : &scratch;
    std::memset(r, 0, sizeof *r);
    if (!available) return -1;
    // Four bytes make one 16-bit stereo frame, so 176,400 bytes are 44,100 frames and give a
    // duration of 1,000,000 us below.
    if (!pcm || size < 4 || size % 4 != 0 || size > SIZE_MAX) return -3;
    uint8_t *copy = (uint8_t *)std::malloc((size_t)size);
    if (!copy) return -3;
    // The copy is made before the old buffer is freed, so a failed allocation keeps the queued
    // track, and pcm may even point into that buffer.
    std::memcpy(copy, pcm, (size_t)size);
    std::free(g_tk2_cdda_pcm_data);
    g_tk2_cdda_pcm_data = copy;
    g_tk2_cdda_pcm_size = size;
    g_tk2_cdda_disc_track = track;
    g_tk2_cdda_loop = loop ? 1 : 0;
    g_tk2_cdda_queued = 1;
    r->queued = r->has_events = r->schedulable = r->output_live = r->has_channel_events = 1;
    r->duration_us = (uint32_t)((size / 4) * 1000000u / 44100u);
    std::snprintf(r->source, sizeof r->source, "CDDA::track%02d (FM Towns)", track);
    return 1;
}

int tk2_v1_sound_flush_cdda(Tk2CddaRequest *request) {
    if (request) std::memset(request, 0, sizeof *request);
    if (!g_tk2_cdda_queued) return 0;
    g_tk2_cdda_queued = 0;
    if (request) {
        request->ok = 1;
        request->track = (uint32_t)g_tk2_cdda_disc_track;
        // The buffer stays owned here: the pointer holds until the next successful queue or the
        // release.
        request->pcm = g_tk2_cdda_pcm_data;
        request->size = g_tk2_cdda_pcm_size;
        request->loop = g_tk2_cdda_loop;
    }
    return 1;
}

void tk2_v1_sound_release_cdda() {
    std::free(g_tk2_cdda_pcm_data);
    g_tk2_cdda_pcm_data = nullptr;
    g_tk2_cdda_pcm_size = 0;
    g_tk2_cdda_queued = 0;
}

int tk2_v1_sound_schedule_music(uint32_t playhead_us, Tk2MusicScheduleReceipt *receipt) {
    if (!receipt) return 0;
    std::memset(receipt, 0, sizeof *receipt);
    if (g_tk2_music_event_count == 0) return 0;
    const uint32_t d = g_tk2_music_loop_duration_us;
    uint16_t loop = 0;
    uint32_t p = playhead_us;
    // A looping song is folded into one pass: at 2,500,000 us with a duration of 1,000,000 us,
    // loop is 2 and p is 500,000.
    if (g_tk2_music_loop_enabled && d > 0 && playhead_us >= d) {
        loop = (uint16_t)(playhead_us / d);
        p = playhead_us % d;
        if (p == 0) p = d;
    }
    // Within one pass only events after the last playhead are due. On the first call, or when the
    // pass changes, everything from the start of the pass up to p is due, including events at time
    // 0, which the strict comparison would leave out.
    const bool continuing =
        g_tk2_music_schedule_clock_valid && loop == g_tk2_music_schedule_loop_count;
    // The table holds one track after another and is not sorted by time, so the scan cannot stop
    // at the first later event.
    for (int i = 0; i < g_tk2_music_event_count; i++) {
        const Tk2MusicEvent &e = g_tk2_music_events[i];
        uint64_t t = 0;
        // At 96 ticks per quarter, tick 48 falls at 250,000 us. A zero duration puts each event at
        // time 0.
        if (d != 0 && e.tick != 0 && g_tk2_music_ticks_per_quarter != 0)
            t = (uint64_t)e.tick * 500000u / g_tk2_music_ticks_per_quarter;
        const bool due = continuing ? (g_tk2_music_schedule_playhead_us < t && t <= p) : t <= p;
        if (!due) continue;
        receipt->due++;
        if (g_tk2_music_backend_proven && e.status >= 0x80 && e.status <= 0xEF) {
            if (tk2_v1_midi_backend_send(&e)) {
                receipt->sent++;
            } else {
                // One failed send ends delivery until a later queue reopens the output; until then
                // due events are still counted.
                g_tk2_music_backend_proven = 0;
                receipt->send_failed = 1;
                break;
            }
        }
    }
    g_tk2_music_schedule_clock_valid = 1;
    g_tk2_music_schedule_loop_count = loop;
    g_tk2_music_schedule_playhead_us = p;
    receipt->ok = 1;
    receipt->loop_count = loop;
    receipt->output_live = g_tk2_music_backend_proven && g_tk2_midi_state == 1;
    return 1;
}

int tk2_v1_sound_play_music(int n) {
    if (tk2_v1_sound_queue_music(n, 1, nullptr) != 1) return -1;
    Tk2MusicScheduleReceipt r;
    tk2_v1_sound_schedule_music(0, &r);
    return (r.due > 0 && r.output_live) ? n : -1;
}

int tk2_v1_sound_stop_music() {
    // Closing comes first, as it also silences the notes still sounding on an open output.
    tk2_v1_midi_backend_close();
    std::memset(g_tk2_music_events, 0, sizeof g_tk2_music_events);
    g_tk2_music_event_count = 0;
    clear_schedule();
    g_tk2_music_loop_duration_us = 0;
    g_tk2_music_loop_enabled = 0;
    g_tk2_music_backend_proven = 0;
    g_tk2_music_ticks_per_quarter = 96;
    return 0;
}

uint32_t tk2_v1_sound_bind_verified_music_assets(uint32_t a, uint32_t b) {
    // Forgets the song but, unlike tk2_v1_sound_stop_music, leaves the MIDI output open; a is
    // returned unchanged.
    g_tk2_music_event_count = 0;
    clear_schedule();
    g_tk2_music_loop_duration_us = 0;
    g_tk2_music_loop_enabled = 0;
    g_tk2_music_backend_proven = 0;
    g_tk2_music_ticks_per_quarter = 96;
    (void)b;
    return a;
}

void tk2_v1_sound_set_music_volume(int v) {
    tk2_v1_midi_backend_set_music_volume(v < 0 ? 0 : v > 128 ? 128 : v);
}

int tk2_v1_sound_scale_midi_channel_volume(int value, int volume) {
    const int v = volume < 0 ? 0 : volume > 128 ? 128 : volume;
    return ((v * value + 64) >> 7) & 0xFF;
}

int tk2_v1_midi_backend_open() {
    if (g_tk2_midi_state == 1) return 1;
    // State 2 still holds a route open, which has to be closed before another open.
    tk2_v1_midi_backend_close();
    const Tk2MidiRouteOps &o = ops();
    if (o.synth_open && o.synth_open(o.user)) {
        g_tk2_midi_route = 2;
    } else if (o.seq_open && o.seq_open(o.user)) {
        g_tk2_midi_route = 1;
    } else {
        return g_tk2_midi_state;
    }
    g_tk2_midi_state = 1;
    // A failed volume send turns the state to 2, and that is then the result, so callers must
    // compare it with 1.
    send_channel_volumes();
    return g_tk2_midi_state;
}

void tk2_v1_midi_backend_close() {
    if (g_tk2_midi_state == 1) {
        for (int ch = 0; ch < 16 && g_tk2_midi_state == 1; ch++) {
            const Tk2MusicEvent e{0, (uint8_t)(0xB0 | ch), 123, 0, 2};
            tk2_v1_midi_backend_send(&e);
        }
    }
    const Tk2MidiRouteOps &o = ops();
    if (g_tk2_midi_route == 1 && o.seq_close) o.seq_close(o.user);
    if (g_tk2_midi_route == 2 && o.synth_close) o.synth_close(o.user);
    g_tk2_midi_route = 0;
    g_tk2_midi_state = 0;
}

int tk2_v1_midi_backend_send(const Tk2MusicEvent *event) {
    if (!event || g_tk2_midi_state != 1 || event->status < 0x80 || event->status > 0xEF ||
        (event->length != 1 && event->length != 2))
        return 0;
    uint8_t value = event->data2;
    // Channel volume, controller 7, is the one message scaled by the music volume; the song's own
    // volume messages pass through here too.
    if (event->status >= 0xB0 && event->status <= 0xBF && event->length == 2 && event->data1 == 7)
        value = (uint8_t)((g_tk2_music_volume_0_128 * value + 64) >> 7);
    const uint8_t bytes[3] = {event->status, event->data1, value};
    if (g_tk2_midi_route != 1 && g_tk2_midi_route != 2) return 0;
    if (!send_bytes(bytes, 1 + event->length)) {
        g_tk2_midi_state = 2;
        return 0;
    }
    return 1;
}

void tk2_v1_midi_backend_set_music_volume(int v) {
    g_tk2_music_volume_0_128 = v < 0 ? 0 : v > 128 ? 128 : (uint32_t)v;
    if (g_tk2_midi_state == 1) send_channel_volumes();
}

int tk2_v1_midi_backend_state() { return g_tk2_midi_state; }
int tk2_v1_midi_backend_route() { return g_tk2_midi_route; }
int tk2_v1_midi_backend_is_compiled() { return 1; }

int tk2_v1_fmtowns_cdda_music_parse(const uint8_t *program, size_t size, Tk2FmtownsCddaMap *map) {
    Tk2FmtownsCddaMap m;
    std::memset(&m, 0, sizeof m);
    int result = 0;
    // The 29 bytes from offset 15788 end at 15816, so size must be at least 15817.
    if (program && size > 15816) {
        std::memcpy(m.entries, program + 15788, 29);
        bool valid = true;
        // One entry above 9 rejects the table. The map then keeps ok at 0, which both lookups
        // below test before they use the entries.
        for (uint8_t b : m.entries) valid = valid && b <= 9;
        if (valid) {
            uint32_t h = 2166136261u;
            for (uint8_t b : m.entries) h = gk_fnv1a32_byte(h, b);
            m.ok = 1;
            m.table_offset = 15788;
            m.entry_count = 29;
            m.check = h;
            result = 1;
        }
    }
    if (map) *map = m;
    return result;
}

int tk2_v1_fmtowns_hmp_to_cdda(const Tk2FmtownsCddaMap *map, int n) {
    if (!map || !map->ok || n < 0 || n > 28) return 0;
    return map->entries[n];
}

const uint8_t *tk2_v1_fmtowns_cdda_map_table(const Tk2FmtownsCddaMap *map) {
    return (map && map->ok) ? map->entries : nullptr;
}
