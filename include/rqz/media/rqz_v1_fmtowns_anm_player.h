// Title B's FM Towns animations ("TITLE.ANM", "STORY.ANM", "ENDING.ANM"):
// a chunk stream played one frame a step, with its palette, counted loops,
// CD audio track requests and sound samples. Frames are drawn by the
// shared frame decoder (rqz_v1_fmtowns_anm.h).
//
// The player borrows the file's bytes; the caller keeps them alive.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    RQZ_V1_FMTOWNS_ANM_LOOPS = 16,
    RQZ_V1_FMTOWNS_ANM_TRACKS = 32,
    RQZ_V1_FMTOWNS_ANM_SOUNDS = 32,
    RQZ_V1_FMTOWNS_ANM_SOUND_RATE = 5500,
    RQZ_V1_FMTOWNS_ANM_SOUND_VOLUME = 100,
};

struct RqzV1FmtownsAnmPlayer {
    const uint8_t *bytes;
    size_t length;
    size_t offset;  // the next chunk
    uint16_t width, height;
    struct Loop {
        uint16_t counter;
        size_t resume;
    } loops[RQZ_V1_FMTOWNS_ANM_LOOPS];
    uint16_t tracks[RQZ_V1_FMTOWNS_ANM_TRACKS];
    struct Sound {
        size_t offset;
        uint32_t bytes;
    } sounds[RQZ_V1_FMTOWNS_ANM_SOUNDS];
    uint32_t frames;
    uint32_t chunks;
    uint32_t loop_depth;
    uint32_t track_count;
    uint32_t sound_count;
    uint16_t pending_track;
    int32_t track_pending;
    int32_t active;
    int32_t ended;
    int32_t br_flag;
    Sound pending_sound;
    uint32_t pending_sound_fnv1a;
    int32_t sound_pending;
    int32_t palette_seen;
    uint8_t palette[16][3];  // 6-bit components as the file gives them
};

struct RqzV1FmtownsAnmFrame {
    int32_t present;
    uint16_t width, height;
    uint32_t frame;
    size_t chunk_offset;
    uint16_t payload_length;
    uint16_t delay;
    uint16_t effective_delay;  // the delay, or 5 below 6
    uint16_t track;
    int32_t track_requested;
    size_t sound_offset;
    uint32_t sound_bytes;
    uint32_t sound_rate;
    uint32_t sound_volume;
    uint32_t sound_fnv1a;
    int32_t sound_present;
    int32_t delta;  // a "DL" frame
    int32_t palette_seen;
    uint8_t palette[16][3];
    uint32_t pixel_fnv1a;
};

// 0 with the player ready at the stream's start; -1 for a file that is no
// animation (its "AN" header, after an optional "BR" chunk, must give a
// width 1-320, a height 1-200 and 4 bits a pixel).
int rqz_v1_fmtowns_anm_playback_init(const uint8_t *bytes, size_t length, RqzV1FmtownsAnmPlayer *player);
// Plays up to the next frame, drawn over the previous picture in `frame`
// (width x height bytes): 1 with the report filled, 0 at the end of the
// stream, -1 on a damaged chunk or after the end.
int rqz_v1_fmtowns_anm_playback_step(RqzV1FmtownsAnmPlayer *player, uint8_t *frame, size_t capacity,
                                     RqzV1FmtownsAnmFrame *report);
