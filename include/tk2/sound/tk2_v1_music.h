// Title C's music: standard MIDI files and HMP files from the graphics
// archive (class 4, type 3) or a Macintosh "SONG" resource read into a table
// of at most 64 timed events, played against a playhead in microseconds that
// the caller advances, and sent to a MIDI output (a General MIDI software
// synthesiser, route 2, or a MIDI sequencer destination, route 1). FM Towns
// editions play CD audio instead: the PCM of the current track is held here
// until the host takes it, and the game program's table maps music numbers
// to CD tracks.
//
// Kept as the original has it: only the first 64 events are stored and the
// tempo is always 500,000 us per quarter note, so a longer song plays its
// first 64 events; HMP songs are inspected and measured but never played.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int TK2_MUSIC_EVENTS = 64;

struct Tk2MusicEvent {
    uint32_t tick;
    uint8_t status, data1, data2, length;
};

struct Tk2MusicInspection {
    int32_t ok;
    int32_t kind;  // 1 standard MIDI file, 2 HMP
    int16_t track_count;
    int32_t events, channel_events, meta_events;
    uint32_t length;       // the longest track's end tick
    uint32_t duration_us;
    int16_t event_total;
    int32_t has_channel_events, schedulable, reserved;
    int16_t end_of_track[16];
};

struct Tk2MusicQueueReceipt {
    uint32_t queued, has_events, schedulable, output_live, has_channel_events, duration_us;
    int16_t event_total;
    char source[256];
};

struct Tk2MusicScheduleReceipt {
    uint32_t ok;
    int16_t due, sent;
    uint16_t loop_count;
    uint32_t output_live, send_failed;
    int32_t reserved;
};

struct Tk2CddaRequest {
    uint32_t ok, track;
    const uint8_t *pcm;  // still owned by the music module
    uint64_t size;
    uint32_t loop;
};

struct Tk2FmtownsCddaMap {
    uint32_t ok, table_offset, entry_count, check;
    uint8_t entries[29];
    uint8_t reserved[3];
};

// The two routes to a MIDI output, replaceable (tests put a recorder here).
// open → 1 when the route is usable; send → 1 when the 1-3 bytes went out.
struct Tk2MidiRouteOps {
    void *user;
    int (*synth_open)(void *user);
    int (*synth_send)(void *user, const uint8_t *bytes, int count);
    void (*synth_close)(void *user);
    int (*seq_open)(void *user);
    int (*seq_send)(void *user, const uint8_t *bytes, int count);
    void (*seq_close)(void *user);
};
// None puts back the platform's routes. Closes any open output first.
void tk2_v1_midi_set_route_ops(const Tk2MidiRouteOps *ops);
// The platform's routes (every operation may be absent when not built).
const Tk2MidiRouteOps *tk2_v1_midi_platform_routes();

// 0, -1 (bad track data) or -2 (no record or data, bad header or chunks).
int tk2_v1_sound_inspect_music_data(const uint8_t *data, size_t size, Tk2MusicInspection *out);
int tk2_inspect_hmp_track(const uint8_t *track, size_t size, Tk2MusicInspection *inspection,
                          int16_t *end_of_track, uint32_t *out_end_tick);
// The stored events (read-only view, for tests and diagnostics).
const Tk2MusicEvent *tk2_v1_sound_music_events(int *count);

struct Tk2GdatLoader;
int tk2_v1_sound_queue_music(int n, int loop, Tk2MusicQueueReceipt *receipt);
int tk2_v1_sound_queue_mac_midi(const uint8_t *fork, size_t size, int song_id, int loop,
                                Tk2MusicQueueReceipt *receipt);
int tk2_v1_sound_queue_cdda(const uint8_t *pcm, uint64_t size, int track, int loop, int available,
                            Tk2MusicQueueReceipt *receipt);
int tk2_v1_sound_flush_cdda(Tk2CddaRequest *request);
void tk2_v1_sound_release_cdda();

int tk2_v1_sound_schedule_music(uint32_t playhead_us, Tk2MusicScheduleReceipt *receipt);
int tk2_v1_sound_play_music(int n);
int tk2_v1_sound_stop_music();
uint32_t tk2_v1_sound_bind_verified_music_assets(uint32_t a, uint32_t b);
void tk2_v1_sound_set_music_volume(int v);
int tk2_v1_sound_scale_midi_channel_volume(int value, int volume);

int tk2_v1_midi_backend_open();
void tk2_v1_midi_backend_close();
int tk2_v1_midi_backend_send(const Tk2MusicEvent *event);
void tk2_v1_midi_backend_set_music_volume(int v);
int tk2_v1_midi_backend_state();
int tk2_v1_midi_backend_route();
int tk2_v1_midi_backend_is_compiled();

int tk2_v1_fmtowns_cdda_music_parse(const uint8_t *program, size_t size, Tk2FmtownsCddaMap *map);
int tk2_v1_fmtowns_hmp_to_cdda(const Tk2FmtownsCddaMap *map, int n);
const uint8_t *tk2_v1_fmtowns_cdda_map_table(const Tk2FmtownsCddaMap *map);

// The soundfont the synthesiser route loads (none: the system's General
// MIDI soundfont), and the frames its stream rendered that were not silent.
void tk2_v1_midi_set_soundfont_path(const char *path);
uint64_t tk2_v1_midi_synth_non_silent_frames();
