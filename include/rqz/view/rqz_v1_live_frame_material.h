// Live frame material of title B's view: three pictures read from the rqz
// graphics file under a frame declared in an operator's manifest, checked,
// followed frame by frame and composed into a frame. No path of the system
// calls it yet; every check fails closed and clears its output.
#pragma once
#include <cstdint>

#include "rqz/view/rqz_v1_viewport_teleports.h"

struct RqzV1Dungeon;
struct RqzV1RqzgraphicsCache;

struct RqzV1LivePiece {
    uint8_t *pixels;  // owned once materialised
    int32_t size;     // width x height
    uint32_t hash;
    int32_t width, height, x, y, destination_width, destination_height, transparent, kind;
};

struct RqzV1LiveFrameSource {
    int32_t valid;
    uint32_t frame;
    int32_t state;  // 0-5
    char file_name[512];
    char md5[33];
    const uint8_t *source;  // the graphics file's bytes
    int64_t source_size;
    uint32_t source_hash;
    int32_t zero;
    RqzV1LivePiece pieces[3];  // kinds 1, 2, 3
};

struct RqzV1LiveProgression {
    int32_t started;
    uint32_t frame;
    int32_t state;
    uint32_t identity_hash;
    uint32_t seed;
};

int rqz_v1_viewport_live_frame_source_valid_pc34(const RqzV1LiveFrameSource *source);
// FNV-1a of the file name, folded with the FNV-1a of the MD5 text and the
// seed; 0 becomes 1.
uint32_t rqz_v1_viewport_live_source_identity_hash_pc34(const char *file_name, const char *md5, uint32_t seed);
// The first frame must be frame 0; each later one the next frame number
// with the same identity and seed and a state within one step.
int rqz_v1_viewport_admit_live_frame_progression_pc34(RqzV1LiveProgression *progression,
                                                      const RqzV1LiveFrameSource *source, uint32_t seed);
// The three pieces into the frame (row stride `width`) scaled to their
// destination sizes, for the frame the progression stands at; 1 and the
// frame's hash.
int rqz_v1_viewport_consume_live_frame_raster_pc34(const RqzV1LiveProgression *progression,
                                                   const RqzV1LiveFrameSource *source, uint8_t *frame, int32_t width,
                                                   int32_t height, uint32_t *out_hash);
void rqz_v1_viewport_live_frame_material_free_pc34(RqzV1LiveFrameSource *source);
// Reads a declared frame's three pictures from the loaded graphics file
// named by the manifest; 1 and a valid source, else 0 and a freed, cleared one.
int rqz_v1_viewport_materialize_live_frame_from_rqzgraphics_pc34(const RqzV1RqzgraphicsCache *cache,
                                                                 const RqzV1FrameManifest *manifest,
                                                                 int32_t frame_index, RqzV1LiveFrameSource *out);
// The state of square (x, y) of a one-byte map: its low three bits, 0-5.
int rqz_v1_viewport_live_dungeon_state_from_verified_ingress_pc34(const RqzV1Dungeon *dungeon, int32_t map,
                                                                  int32_t x, int32_t y, int32_t *out_state);
// 1 when the manifest names the loaded file and MD5 text and every frame's
// state is at most 5.
int rqz_v1_viewport_admit_operator_declaration_corpus_pc34(const RqzV1FrameManifest *manifest, const char *file_name,
                                                           const char *md5);
