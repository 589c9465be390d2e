// Title B's start-up pictures: the per-edition decoders that turn one
// graphics-file item into indexed pixels with a receipt of what the decode
// did, the IMG3 decoder of the start-up path (byte-command, planar and
// nibble forms), and the asset session that decodes the title, entrance,
// door leaves, credits and first-HUD pictures once when the start-up
// begins, checks each against what the start-up needs and keeps them as
// indexed surfaces until the start-up ends.
//
// Every decoder hands out a buffer of its own, exactly width x height, so
// that two surfaces of one session never share pixels.
#pragma once
#include <cstddef>
#include <cstdint>

#include "rqz/startup/rqz_v1_boot_startup.h"

enum : int32_t {
    RQZ_STARTUP_SURFACES = 10,
    RQZ_STARTUP_MAX_PIXELS = 1048576,
    RQZ_STARTUP_PC_FILE_LIMIT = 420000,  // larger files are never FM Towns graphics
    RQZ_STARTUP_GRAPHIC_LIMIT = 65536,
};

// Slots of the surface set.
enum : int32_t {
    RQZ_STARTUP_SLOT_TITLE = 0,
    RQZ_STARTUP_SLOT_PRESENTS = 1,  // rows 137-152 of the title
    RQZ_STARTUP_SLOT_LOGO = 2,      // rows 0-79
    RQZ_STARTUP_SLOT_SUBTITLE = 3,  // rows 80-136, colour 0 transparent
    RQZ_STARTUP_SLOT_LEFT_DOOR = 4,
    RQZ_STARTUP_SLOT_RIGHT_DOOR = 5,
    RQZ_STARTUP_SLOT_ENTRANCE = 6,
    RQZ_STARTUP_SLOT_CREDITS = 7,
    RQZ_STARTUP_SLOT_HUD_VIEW = 8,   // graphic 17, optional
    RQZ_STARTUP_SLOT_HUD_PANEL = 9,  // graphic 40, optional, colour 6 transparent
};

// What one decode did; zeroed before every decode.
struct RqzV1StartupDecodeReceipt {
    uint32_t decoded;
    uint16_t width, height;
    uint64_t input_size;  // bytes of the item handed to the decoder
    uint64_t consumed;
    uint64_t produced;  // pixels written (planar form: padded positions)
    uint64_t expected;  // pixels needed (planar form: padded positions)
    uint32_t input_hash;
    uint32_t output_hash;  // of the width x height pixels
    char sha256[65];       // of the stored item; empty on the Atari ST path
    uint32_t fully_consumed;
    uint32_t input_exhausted;  // planar form: bytes ran out before the picture was full
    uint32_t complete;
};

struct RqzV1StartupSurface {
    uint8_t *pixels;  // owned, width x height, pitch = width
    int32_t width, height;
    int32_t graphic;
    int32_t source_column, source_row;  // in the parent picture
    int32_t transparent;                // colour index, -1 none
    uint32_t valid;
    uint32_t source_kind;  // RQZ_STARTUP_SOURCE_*
    uint32_t content_hash;
    RqzV1StartupDecodeReceipt receipt;  // source kind 1 only
};

struct RqzV1StartupSurfaceSet {
    uint32_t geometry_flags[5];  // 1 once the set passed its geometry check
    uint32_t hud_viewport_usable;
    RqzV1StartupSurface surfaces[RQZ_STARTUP_SURFACES];
};

struct RqzV1StartupAssetSession {
    uint32_t complete;  // title bands, entrance, credits and both door leaves
    uint32_t opened;
    uint32_t title_bound;
    uint32_t presents_ready, logo_ready, subtitle_ready;
    uint32_t entrance_credits_ready;
    uint32_t door_leaves_ready;
    uint32_t hud_graphics_ready;
    uint32_t entrance_ready[2];
    int32_t current_frame;
    int32_t session_generation;
    // The live HUD's frame serial and input sequence, kept by the game view
    // that runs on this session.
    uint32_t frame_serial;
    int32_t input_sequence;
    int32_t view_open_word;  // the game view's own
    int32_t runtime_generation;
    uint32_t title_handoff_given;
    uint32_t title_handoff_token;
    uint32_t view_open_flag;  // the game view's own
    RqzV1StartupAssetBinding hud_bindings[2];  // copies of bindings 8 and 9
    uint32_t palette_receipt_ready;
    uint32_t palette_identity_hash;
    uint32_t hud_identity_hash;
    RqzV1StartupSurfaceSet set;
    // Playback.
    int32_t playback_stage;  // 0 idle, 1 swoosh, 2 title, 3 entrance, 4 HUD
    int32_t last_title_stage;
    int32_t last_title_frame;
    uint32_t title_phase_mask;
    uint32_t swoosh_active;
    uint32_t title_finished;
    uint32_t entrance_complete;
    // Latches of the host-surface rasterizer.
    uint32_t entrance_frame_seen;
    uint32_t credits_shown;
    uint32_t entrance_after_credits;
    uint32_t door_frame_seen;
    int32_t last_door_step;
    int32_t last_door_step_next;
    int32_t last_entrance_palette;
    int32_t credits_frame;
    uint32_t credits_fact_hash, credits_pixel_hash;
    int32_t return_frame;
    uint32_t return_fact_hash, return_pixel_hash;
    uint32_t playback_begun;
};

// FNV-1a over bytes, 0 stored as 1.
uint32_t rqz_v1_startup_content_hash(const uint8_t *bytes, size_t size);
// The FNV-1a step with v folded in whole (gk_fnv1a32_word); the standard
// basis when h equals v.
uint32_t rqz_v1_startup_fold(uint32_t h, uint32_t v);

// One IMG3 item to width x height indices: a big-endian header equal to the
// size tries the byte-command form, then the planar form; a little-endian
// one the nibble form. 1, or 0 with the destination cleared.
int rqz_v1_startup_img3_decode_to_indexed_with_receipt_pc34_compat(const uint8_t *source, size_t size, int width,
                                                                   int height, uint8_t *destination,
                                                                   size_t capacity,
                                                                   RqzV1StartupDecodeReceipt *receipt);

// Graphic `graphic` of a graphics file as owned width x height pixels (free
// with std::free). 1, or 0 with every output cleared.
// PC-style files: an FM Towns file is tried first; the receipt is required.
int rqz_v1_boot_decode_graphics_dat_asset_pc34(const char *path, int graphic, uint8_t **pixels, int *width,
                                               int *height, RqzV1StartupDecodeReceipt *receipt);
// Atari ST files; no SHA-256 text; the receipt is optional.
int rqz_v1_boot_decode_atari_st_graphics_dat_asset_pc34(const char *path, int graphic, uint8_t **pixels,
                                                        int *width, int *height,
                                                        RqzV1StartupDecodeReceipt *receipt);
// FM Towns graphics bytes held in memory (at most 420,000); optional receipt.
int rqz_v1_boot_decode_fmtowns_graphics_dat_bytes_pc34(const uint8_t *bytes, size_t size, int graphic,
                                                       uint8_t **pixels, int *width, int *height,
                                                       RqzV1StartupDecodeReceipt *receipt);

void rqz_v1_boot_startup_runtime_asset_session_init_pc34(RqzV1StartupAssetSession *session);
// Decodes and checks the start-up pictures the profile binds: 1 with the
// session open and complete; 0 with the session zeroed.
int rqz_v1_boot_startup_runtime_asset_session_open_pc34(const RqzV1BootProfile *profile,
                                                        RqzV1StartupAssetSession *session);
void rqz_v1_boot_startup_runtime_asset_session_release_pc34(RqzV1StartupAssetSession *session);
void rqz_v1_boot_startup_runtime_surface_set_release_pc34(RqzV1StartupSurfaceSet *set);

// The opening's steps, each 1 or 0.
int rqz_v1_startup_session_load_surface_pc34(const RqzV1BootProfile *profile, const RqzV1StartupAssetBinding *binding,
                                             RqzV1StartupSurface *surface);
int rqz_v1_startup_surface_crop_pc34(const RqzV1StartupSurface *source, int first_row, int rows, int transparent,
                                     RqzV1StartupSurface *out);
// Width 320, more than 152 rows, something drawn in rows 0-79, 80-136 and
// 137-152.
int rqz_v1_startup_title_c001_regions_admit_pc34_compat(const uint8_t *pixels, int width, int height);
int rqz_v1_startup_graphic_decode_capture_admitted_pc34(const RqzV1StartupSurface *surface, int graphic, int width,
                                                        int height);
// Graphic 5 at 320 x 200, admitted and not all colour 0.
int rqz_v1_startup_credits_decode_capture_matches_pc34(const RqzV1StartupSurface *surface);
// Door leaves (left 105 or 128 x 161, right 128 x 161) and the entrance.
int rqz_v1_startup_package_geometry_matches_pc34(const RqzV1StartupSurfaceSet *set);
