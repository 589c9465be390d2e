// Three receipts that exercise title C's renderer and graphics data as a
// whole, for diagnostics and tests (nothing in the program builds them):
// the HUD capture (four frames drawn through the runtime bridge, one per
// facing, with every HUD and interface table of the graphics data hashed),
// the creature atlas capture (every creature type's map-chip strip and
// animation tables) and the complete support receipt, which runs both with
// the start screen's real-visual capture and probes the save folder's
// saved games.
//
// Every builder clears its receipt first and answers 1 when it was filled
// and valid; nothing aborts on missing data or a bad save.
#pragma once
#include <cstdint>

#include "tk2/startup/tk2_v1_startup_layouts.h"

struct Tk2BootProfile;

// One map-chip category (or a pair of them) hashed raw and decoded.
struct Tk2MapChipCapture {
    int32_t folded;
    uint32_t raw_check, raw_bytes, decoded_check, decoded_pixels;
};

struct Tk2HudCaptureReceipt {
    int32_t valid;
    int32_t bound;
    int32_t start_map, start_x, start_y, start_facing;
    int32_t restored;  // the party stands where and as it stood before
    // The four frames.
    int32_t render_count;     // frames drawn
    uint32_t facings_seen;    // bit per facing drawn
    int32_t no_fallback_frames;
    int32_t distinct_frames;  // distinct frame check values, at most four
    uint32_t frame_checks[4];
    int32_t drawn[19];        // the frames' drawn counts, summed
    int32_t asset_portraits_min, asset_portraits_max;
    int32_t asset_draws_min, asset_draws_max;  // all asset drawn counts of a frame
    uint32_t pixels;
    // The graphics data.
    int32_t raw_probe;
    uint32_t raw_probe_values[6];
    int32_t decoded_probe;
    uint32_t decoded_probe_values[6];
    int32_t title_raw, title_decoded;  // the title image (24, 0, 249)
    uint32_t title_raw_check, title_raw_bytes, title_decoded_check, title_pixels;
    // Category 8; categories 9 and 10 together; 9 alone; 10 alone.
    Tk2MapChipCapture chips[4];
    int32_t graphics_set;  // the current map's, -1 when unknown
    int32_t graphics_set_words;
    uint32_t graphics_set_check, graphics_set_mask;
    int32_t rect14;
    uint32_t rect14_check, rect14_square_mask;
    int32_t rect14_count, rect14_largest;
    int32_t action_table;
    uint32_t action_table_check, action_table_bytes;
    int32_t font;
    uint32_t font_check;
    int32_t palette;
    uint32_t palette_check;
    uint32_t check;
};

struct Tk2CreatureAtlasCaptureReceipt {
    int32_t valid;
    int32_t atlases;  // types whose atlas has frames
    uint64_t atlas_mask;
    int32_t smallest_frame_count;  // 9999 until an atlas is found
    int32_t largest_frame_count;
    int32_t agreements, disagreements;
    uint32_t atlas_check;      // the atlases' evidence
    uint32_t agreement_check;  // the frames chosen per view and facing
    int32_t table_types;       // types with all three animation tables
    uint64_t table_mask;
    int32_t tables_folded;
    uint32_t table_check, table_bytes;
    uint32_t check;
};

// The save folder's title C saves as the complete support receipt saw them.
struct Tk2SupportSaveSummary {
    int32_t scanned;  // the folder's scan worked
    int32_t big_endian;
    int32_t present_invalid, accepted, rejected;
    uint32_t slot_mask;
    int32_t last_session;
    int32_t probed;  // the state probe worked
    int32_t listed, loaded, failed, importable;
    uint32_t scan_check, state_check;
};

struct Tk2CompleteSupportReceipt {
    int32_t valid;
    const char *name;  // "TK2" when valid, else "invalid"
    uint32_t tick;
    int32_t real_visual_result;
    Tk2StartRealVisualReceipt real_visual;
    Tk2HudCaptureReceipt hud;
    Tk2CreatureAtlasCaptureReceipt atlas;
    char save_folder[1024];
    Tk2SupportSaveSummary saves;
    // Bit 0 real visual, 1 HUD capture, 2 creature atlases, 3 save folder
    // scanned, 4 every listed save reloaded (or none listed).
    uint32_t support_mask;
    uint32_t check;
};

void tk2_v1_boot_runtime_hud_capture_receipt_init(Tk2HudCaptureReceipt *receipt);
// Needs the game bound (a committed game with its game record and
// dungeon); draws four frames, turning right after each, and puts the
// party back on its starting square and facing.
int tk2_v1_boot_runtime_hud_capture_receipt(const Tk2BootProfile *profile,
                                            Tk2HudCaptureReceipt *out);

void tk2_v1_boot_creature_atlas_capture_receipt_init(Tk2CreatureAtlasCaptureReceipt *receipt);
// Creature types 0-63 of the profile's graphics data; valid with more than
// three atlases and sixteen agreeing frames (four views by four facings)
// for each.
int tk2_v1_boot_creature_atlas_capture_receipt(const Tk2BootProfile *profile,
                                               Tk2CreatureAtlasCaptureReceipt *out);

void tk2_v1_boot_complete_support_receipt_init(Tk2CompleteSupportReceipt *receipt);
// The three captures and the saves of the profile's save folder; a save
// that cannot be read is counted, not fatal.
int tk2_v1_boot_complete_support_receipt_from_runtime_state(Tk2BootProfile *profile,
                                                            Tk2CompleteSupportReceipt *out);
