// Title E's engine record. The record is large (the champion pool and the
// creature table live in it): it is kept in a static or on the heap, never
// on the stack. Its groups are filled by the modules that own them; the
// last group is what the mouse pointer overlay reads, which nothing in
// title E fills yet, so title E shows no pointer of its own.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/formats/zorva_audio_assets.h"
#include "zorva/view/zorva_cg_font.h"
#include "zorva/rules/zorva_champions.h"
#include "zorva/rules/zorva_creatures.h"
#include "zorva/rules/zorva_features.h"
#include "zorva/formats/zorva_fonts.h"
#include "zorva/rules/zorva_game.h"
#include "zorva/rules/zorva_inactive.h"
#include "shared/media/containers/zorva_iso.h"
#include "zorva/formats/zorva_item_ibs.h"
#include "zorva/rules/zorva_items.h"
#include "zorva/formats/zorva_level.h"
#include "zorva/formats/zorva_meshes.h"
#include "zorva/rules/zorva_movement.h"
#include "zorva/formats/zorva_render_plan.h"
#include "zorva/formats/zorva_rlowfix.h"
#include "zorva/saves/zorva_save.h"
#include "zorva/rules/zorva_shop.h"
#include "zorva/formats/zorva_smap.h"
#include "zorva/formats/zorva_sound.h"
#include "zorva/rules/zorva_script.h"
#include "zorva/world/zorva_startup_assets.h"
#include "zorva/formats/zorva_tkdf.h"
#include "zorva/tools/zorva_trace_records.h"
#include "zorva/formats/zorva_ui.h"
#include "zorva/world/zorva_world.h"

struct ZorvaLevel;
struct ZorvaSound;
struct ZorvaScriptVm;
struct ZorvaMechanics;
struct ZorvaViewport;
struct ZorvaAutomap;

enum : int32_t {
    ZORVA_POINTER_SIZE = 16,
    ZORVA_POINTER_ROW_BYTES = 8,
    ZORVA_POINTER_RGBA_BYTES = ZORVA_POINTER_SIZE * ZORVA_POINTER_SIZE * 4,
    ZORVA_POINTER_AREA_ACTIVE = 40,
};

enum : int32_t {
    ZORVA_SOURCE_NONE = 0,
    ZORVA_SOURCE_DISC_IMAGE = 1,
    ZORVA_SOURCE_EXTRACTED_FOLDER = 2,
};

// A material archive beside the level files (FLOORS.BPK kind 1, WALLS.BPK
// kind 3).
struct ZorvaMaterialContainerReceipt {
    uint32_t kind, present, read, parsed;
    uint32_t zero[2], one, zero2;
    ZorvaBpkInfo info;
};

// The current level's file as the source holds it (see zorva_level_load.h).
// What the sixteen level files say together about the materials they ask
// for: which levels are canonical and load, how their structure receipts
// fare, and whether the floor and wall banks hold every material their
// squares name.
struct ZorvaDgnMaterialCorpus {
    uint32_t levels_loaded, levels_geometry_ready;
    uint32_t level_loaded[16], level_geometry_ready[16];
    // Of the per-level structure receipts (model references, structure-1a
    // and structure-1f selectors and pairs, item pairs, ordinal
    // correlation), how many were ready, over all levels.
    uint32_t receipts_taken, receipts_ready;
    // Levels whose spatial, relation, model reference and two face selector
    // receipts all count the same wall objects.
    uint32_t selector_levels_agree;
    // Totals over the loaded levels.
    uint32_t wall_objects, floor_objects, verified_relations, model_references,
        face_selectors, model_face_selectors;
    // The three square planes of the loaded levels, one after another.
    uint32_t floor_ids, ceiling_ids, side_ids;
    ZorvaTkdfCategoryCoverage floor_coverage, ceiling_coverage, wall_coverage;
    ZorvaMaterialContainerReceipt floors_bpk, walls_bpk;
    ZorvaSourceReceipt floor_mns, wall_mns;
    int32_t material_banks_verified, floor_bank_result, wall_bank_result;
    uint32_t complete, material_ready;
};

struct ZorvaStructure2SourceReceipt {
    uint32_t level;
    char name[16];
    char expected_md5[33];
    uint32_t present, consulted, canonical, digest_ready, size;
    uint64_t digest;  // title E fingerprint of the whole file
    const uint8_t *copy;
    uint32_t envelope_valid, envelope_accepted;
    uint32_t zero, blocked;
};

// What the last material plan build bound, cleared when a build starts:
// the commands with their render-plan record and each binder's rows.
struct ZorvaMaterialPlanSources {
    ZorvaDgnRenderPlan record;
    ZorvaDgnPlanCommand commands[ZORVA_DGN_PLAN_CAPACITY];
    ZorvaDgnAnimatedFloorRow animated[ZORVA_DGN_PLAN_CAPACITY];
    ZorvaDgnAnimatedFloorSummary animated_summary;
    ZorvaDgnDirectFloorRow direct[ZORVA_DGN_PLAN_CAPACITY];
    ZorvaDgnDirectFloorSummary direct_summary;
    ZorvaDgnOwnedCellRow owned[ZORVA_DGN_PLAN_CAPACITY];
    ZorvaDgnOwnedCellSummary owned_summary;
    ZorvaDgnTopologyCandidateRow topology[ZORVA_DGN_PLAN_CAPACITY];
    ZorvaDgnTopologySummary topology_summary;
    int32_t topology_level;        // -1 until a build binds the candidates
    uint32_t topology_consistent;  // every owned cell is one agreeing candidate
    ZorvaDgnItemMaterialRow items[ZORVA_DGN_PLAN_CAPACITY];
    ZorvaDgnItemMaterialSummary item_summary;
    ZorvaDgnItemFloorRow item_floors[ZORVA_DGN_PLAN_CAPACITY];
    ZorvaDgnItemFloorSummary item_floor_summary;
    uint32_t item_floors_ready, surface_failures;
    int32_t first_failed_material, first_failed_kind;
};

// The level material plan's cache and counters. The plan is built only
// over a bound capture placement, which nothing in the program binds, and
// with its banks admitted or its containers ready, which the engine never
// marks: both words stay 0 from the engine's start.
struct ZorvaMaterialPlanState {
    int32_t status;  // 6 blocked, 13 banks decoded but not admitted
    int32_t key_level, key_x, key_y, key_facing;
    uint32_t key_generation, generation, second_generation, builds, reuses;
    uint32_t cached, ready, banks_verified, bank_admission, containers_ready;
};

// The retail menu's VDP1 capture: complete with status 5, all six
// presence words set and no error.
struct ZorvaMenuVdp1Capture {
    int32_t status;
    uint32_t present[6];
    uint32_t errors[2];
};

// What the capture tools bind to the current level; nothing in the
// program binds any, so every flag stays 0.
// What a capture run found of one structure-2 texture of one level file:
// the file's digest, the rows it placed, the texture with its record,
// payload, pixel span and captured picture digests, and the pixel span's
// size and the capture's pitch.
struct ZorvaPrs3PlacementReceipt {
    uint32_t valid, valid_again, ready, error;
    uint64_t level_file_digest;
    uint32_t row_count, texture_index;
    uint64_t record_digest, payload_digest, pixel_digest, capture_digest;
    uint32_t pixel_size, pitch;
};

// Capture runs of the sixteen levels judged together: one row a level.
struct ZorvaDgnCaptureAdjudicationRow {
    uint64_t level_file_digest;
    uint64_t record_digest, payload_digest, pixel_digest, capture_digest;
    uint32_t row_count;
};
struct ZorvaDgnMultiLevelCaptureAdjudication {
    uint32_t valid, complete, failures;
    ZorvaDgnCaptureAdjudicationRow rows[16];
};

// The structure-1f floor objects a capture run placed on the same texture.
struct ZorvaStructure1fPlacementBinding {
    uint32_t valid, valid_again, error;
    uint64_t level_file_digest;
    uint32_t row_count;
    uint64_t record_digest, payload_digest, pixel_digest;
};

struct ZorvaExternalCaptureBindings {
    uint32_t placement_bound;
    int32_t placement_level;
    uint64_t replay_serial, last_replay_serial;
    ZorvaPrs3PlacementReceipt placement;
    uint32_t save_bound;
    uint64_t save_size, save_identity, save_last_identity;
    uint32_t adjudication_bound;
    int32_t adjudication_level;
    ZorvaDgnCaptureAdjudicationRow adjudication;
    uint32_t structure1f_bound;
    ZorvaStructure1fPlacementBinding structure1f;
    // Whether the last plan build stood on the placement, and on the
    // structure-1f binding beside it.
    uint32_t placement_used, structure1f_used;
};

struct ZorvaSmapRuntime {
    uint32_t loaded, level;
    ZorvaSourceReceipt source;
    ZorvaSmapHeader header;
    ZorvaSmapMap map;
    uint32_t parsed, ready, spare;
    uint32_t *pixels;  // owned, 640 x 608
};

struct ZorvaLevelAudioSource {
    uint32_t level;
    ZorvaSourceReceipt slev, sal, map, sddrvs;
    uint32_t all_verified, spare;
};

// One emulator capture of one structure-3 face, which only the capture
// tools fill (nothing in the program calls them); cleared at every level
// load and at shutdown. The spans are owned.
struct ZorvaLevelFileDigest {
    uint64_t generation;
    const uint8_t *bytes;
    size_t size;
    uint64_t digest;
    uint32_t set;
};

// The owning level cell a consumed capture was tied to (all 0 until the
// correlation binds it).
struct ZorvaV1Structure3Correlation {
    uint32_t structure1a_correlated;
    int32_t owner_x, owner_y, structure1f_entry_index, structure1f_family;
    uint8_t structure1f_tag, structure1f_face_selector;
    uint16_t structure1a_index;
    uint8_t structure1a_kind, structure3_model_index, z_rotation;
    uint32_t structure3_payload_fnv1a32;
};

// The structure-3 runtime source.
struct ZorvaV1Structure3CaptureSource {
    uint32_t present;
    int32_t level, entry, face;
    uint8_t face_record[16];  // a ZorvaMeshFace as extracted
    int32_t vertices[4][3];   // a triangle leaves the fourth zero
    uint32_t vertex_count;
    int32_t normal[3];
    uint8_t *spans[6];  // 0 texture bytes, 2 VDP1 VRAM, 5 the VDP1 command
    uint32_t span_sizes[6];
    const void *handle;  // the consumed capture record; an identity, never followed
    uint64_t bundle_fnv1a64, session_fnv1a64, trace_order_fnv1a64;
    uint32_t lanes_verified, trace_order_verified, admitted;
    ZorvaDgnFaceCaptureBinding binding;
    ZorvaV1Structure3Correlation correlation;
    uint64_t correlation_zero;
    uint32_t structure1a_correlation_pending;
};

struct ZorvaV1DirectLevDungeonReceipt;

struct ZorvaDirectLevIdentityRecord {
    int32_t level;
    uint32_t set[2];
    uint64_t length, digest;  // the tools' FNV-1a 64
    uint32_t set_again[2];
};

struct ZorvaEngine {
    // Data source and run state.
    int32_t initialised;
    int32_t data_source_kind;  // ZORVA_SOURCE_*
    char data_root[512];       // the extracted folder
    ZorvaIso disc;             // the disc image of source 1
    ZorvaIso supplemental;     // a retail disc beside an extracted folder
    int32_t supplemental_open;
    int32_t debug, audio_enabled;
    uint32_t frame_counter;
    // The loaded level: zorva_v1_load_level points these at the engine's
    // own record and kept bytes (below); a caller that places a level of its
    // own here keeps owning it.
    int32_t level_loaded, current_level, item_bank_bound;
    ZorvaLevel *level;  // script action 12 writes its square bytes
    const uint8_t *level_bytes;
    size_t level_size;
    // The loaded level file's capture-tools digest, keyed by the load that
    // made it and the bytes it covers.
    uint64_t level_load_generation;
    ZorvaLevelFileDigest level_file_digest;
    // Rule modules.
    ZorvaGameStart game;
    ZorvaChampionPool champion_pool;
    ZorvaCreatureManager creatures;
    ZorvaTransitionTable transitions;
    ZorvaSound *sound;         // null: sound events are not raised
    ZorvaScriptVm *script_vm;  // null: the level script hears nothing
    // What the start and each level load last found of the two: the sound
    // route's level receipt and the script's runtime receipt.
    ZorvaSoundLevelReceipt sound_receipt;
    ZorvaScriptRuntimeReceipt script_receipt;
    ZorvaMechanics *mechanics;
    ZorvaViewport *viewport;  // owned; null when its allocation failed
    ZorvaGameOver gameover;
    ZorvaShopManager shops;
    // Champion panel and HUD geometry from a verified TK.BIN.
    ZorvaPanelRect panel_a[ZORVA_PANEL_A], panel_b[ZORVA_PANEL_B], panel_c[ZORVA_PANEL_C];
    int32_t panel_ready;
    ZorvaHudLayoutEntry hud_layout[ZORVA_HUD_LAYOUT];
    ZorvaHudRect hud_rects[ZORVA_HUD_RECTS];
    int32_t hud_layout_count, hud_rect_count, hud_ready;
    ZorvaV1S2dFont cg_font;  // the character generator of FONT256.S2D
    ZorvaS2dSourceWords cg_source_words;  // its tilemap, palette and attributes
    int32_t cg_text_consumer;
    ZorvaAutomap *automap;  // owned; null when its allocation failed
    // Interface pictures and how the start-up assets fared.
    ZorvaUiManager ui;
    ZorvaStartupCounters startup;
    ZorvaSourceReceipt panel_tk_bin, hud_tk_bin;
    ZorvaMenuBpkGroup menu_bpk;
    int32_t palt_admission_recorded;
    ZorvaMenuBpkPaltAdmission palt_admission;
    // RLOWFIX.BIN's texts and fonts; the bytes stay for the text actions.
    uint8_t *rlowfix;  // owned
    uint32_t rlowfix_size;
    ZorvaRlowfixText text;
    ZorvaRlowfixTable tabl;
    int32_t text_ready, fonts_ready, text_consumer;
    // Who owns the start-up pictures and the menu's VDP1 capture. Only a
    // compositor or emulator capture takes them, which nothing in the
    // program makes; the title loader gives the title's owner up again.
    int32_t title_vdp_owner, warning_owner, gameover_owner;
    ZorvaMenuVdp1Capture menu_vdp1_capture;
    ZorvaFont012 fonts[3];
    // The floor and wall material banks and the archives beside them.
    ZorvaTkdfMaterialBank floor_bank, wall_bank;
    // The structure-2 animation materials: a bank the level load empties
    // and nothing fills, and its result word.
    ZorvaTkdfMaterialBank structure2_anim_bank;
    int32_t structure2_anim_bank_result;
    ZorvaSourceReceipt floor_mns, wall_mns;
    int32_t material_banks_verified, floor_bank_result, wall_bank_result;
    ZorvaMaterialContainerReceipt floors_bpk, walls_bpk;
    ZorvaDgnMaterialCorpus material_corpus;  // the last corpus inspection
    // The sound driver's program code.
    ZorvaSourceReceipt sddrvs;
    ZorvaV1AudioDriverReceipt driver;
    // The rule modules the engine start sets up, in their start order.
    ZorvaProjectiles projectiles;
    ZorvaStatus status[4];
    ZorvaXp xp[4];
    ZorvaTriggers triggers;
    ZorvaRest rest;
    ZorvaMessages messages;
    ZorvaThrowState throw_state;
    ZorvaHunger hunger;
    ZorvaActionTimers action_timers;
    ZorvaSpawners spawners;
    ZorvaDamageDisplay damage_display;
    ZorvaFormation formation;
    ZorvaDoorManager doors;
    ZorvaNpcManager npcs;
    ZorvaTrapManager traps;
    ZorvaFountainManager fountains;
    ZorvaSwitchManager switches;
    ZorvaContainerManager containers;
    ZorvaSaveCatalogue saves;
    // The level the engine loaded itself (zorva_v1_load_level): the record,
    // the canonical file's bytes and the renderer-side copy, all owned; the
    // level pointers above then point at them.
    ZorvaLevel *owned_level;
    uint8_t *level_data, *level_copy;
    char level_source_path[512];
    ZorvaStructure2SourceReceipt structure2_source;
    ZorvaMaterialPlanState plan;
    ZorvaMaterialPlanSources plan_sources;
    ZorvaExternalCaptureBindings captures;
    // Item definitions from ITEM.IBS.
    ZorvaItemBank *item_bank;  // owned
    ZorvaSourceReceipt item_ibs;
    int32_t item_bank_parsed;
    ZorvaSmapRuntime smap;
    ZorvaLevelAudioSource level_audio;
    int32_t cd_track;
    ZorvaV1Structure3CaptureSource capture_source;
    // The direct level-file record a host keeps for the level it shows
    // (zorva_face_adjacency.h); owned, allocated on the first set.
    uint32_t direct_lev_set;
    uint64_t direct_lev_generation, direct_lev_generation_again;
    ZorvaV1DirectLevDungeonReceipt *direct_lev_receipt;
    // The direct level-file identity the capture tools tied the current
    // level's bytes to (zorva_direct_identity.h).
    ZorvaDirectLevIdentityRecord direct_lev_identity;
    // The capture tools' trace admissions for the current level.
    ZorvaTraceAdmissions trace_admissions;
    // Creature models; nothing in the program loads one, so they stay empty.
    ZorvaTkdfModel models[64];
    uint32_t model_count;
    // The current level's structure-2 images, one slot per descriptor.
    ZorvaTkdfMaterial structure2_textures[256];
    uint32_t structure2_texture_count;
    uint32_t structure2_decode[4];  // all decoded, level, descriptors, decoded
    // The no-draw trailer the payload-anchor walk stamps on every anchor it
    // delivers. No stage of the program sets it, so every anchor callback
    // refuses the first anchor; only a capture fixture of the tests sets it.
    uint32_t structure2_anchor_trailer[3];
    // What the pointer overlay reads.
    int32_t interface_running;
    int32_t interface_modal;
    int32_t pointer_area_mode;  // ZORVA_POINTER_AREA_ACTIVE while the area takes the pointer
    int16_t pointer_area[4];    // x1, y1, x2, y2
    // Four-bit pixels, high nibble first; 0 is transparent.
    uint8_t pointer_sprite[ZORVA_POINTER_SIZE * ZORVA_POINTER_ROW_BYTES];
    uint16_t pointer_palette[16];  // 15-bit: red bits 0-4, green 5-9, blue 10-14
};

// 1 when the engine takes pointer input at (x, y): its interface runs and
// is not modal, its pointer area is active and holds the point (x1 <= x <=
// x2, y1 <= y <= y2); 0 otherwise or without an engine.
int zorva_pointer_area_holds(const ZorvaEngine *engine, int32_t x, int32_t y);

// The pointer as a 16 x 16 RGBA picture (row by row, 4 bytes a pixel):
// pixel 0 fully transparent, any other its palette colour with each 5-bit
// channel c widened to (c << 3) | (c >> 2) and alpha 255. 1 when written;
// 0 for a missing argument or fewer than ZORVA_POINTER_RGBA_BYTES bytes,
// leaving `rgba` untouched.
int zorva_pointer_rgba(const ZorvaEngine *engine, uint8_t *rgba, size_t capacity);

struct ZorvaScriptAction;
// The level script's action handler (user: the engine): actions 10 to 19
// move the party, spawn, write a square byte, sound, give items, award
// kills and end the game in victory; the rest are inert here.
void zorva_engine_script_handler(const ZorvaScriptAction *action, void *user);
