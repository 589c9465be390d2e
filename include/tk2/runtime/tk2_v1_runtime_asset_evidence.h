// The distinct images a title C frame drew, with what the graphics data
// says of each: the frame diagnostics and the boot probe read from it
// whether every image on screen is accounted for by the player's own files.
// Rebuilt by every drawn frame; a frame that stops keeps the last one.
#pragma once
#include <cstdint>

#include "tk2/view/tk2_v1_graphic_index.h"

struct Tk2Viewport;
struct Tk2WallPlan;

inline constexpr int TK2_ASSET_EVIDENCE_KEYS = 256;

struct Tk2RuntimeAssetEvidence {
    Tk2GraphicIndex keys[TK2_ASSET_EVIDENCE_KEYS];
    int32_t key_count;
    int32_t overflow;  // a 257th distinct image was drawn
    // Keys whose raw entry and decoded image the graphics data accounted
    // for, and the sums over them: hashes fold as h * 33 + value from
    // the seeds below, sizes add.
    int32_t resolved;
    uint32_t source_hash, decoded_hash;
    uint64_t source_bytes, decoded_pixels;
    int32_t missing;   // keys drawn that could not be accounted for
    int32_t complete;  // set by the frame once every key is in
};

inline constexpr uint32_t TK2_ASSET_EVIDENCE_SOURCE_SEED = 0x52564432u;   // "RVD2"
inline constexpr uint32_t TK2_ASSET_EVIDENCE_DECODED_SEED = 0x44564432u;  // "DVD2"

// Empties the record and sets the seeds.
void tk2_runtime_reset_viewport_asset_evidence(Tk2RuntimeAssetEvidence *evidence);

// Adds a drawn image by its graphic index, folding in what the profile's
// graphics owner says of it (`tk2_v1_boot_viewport_asset_evidence`). 1 when
// added; 0 for a key already present, a key of 0 or no record; -1 with the
// overflow flag set when the list is full.
int tk2_runtime_add_viewport_asset_evidence(Tk2RuntimeAssetEvidence *evidence, void *profile,
                                            Tk2GraphicIndex key);

// Adds one wall panel of a wall plan of `graphics_set` under the key
// -(graphics_set * 256 + image) - 0xE00000; it is accounted for when its raw
// entry and pixels still hash to what the plan recorded. Same results.
struct Tk2WallCommand;
int tk2_runtime_add_wall_asset_evidence(Tk2RuntimeAssetEvidence *evidence, int graphics_set,
                                        const Tk2WallCommand *command);

// The frame's whole record from a rendered viewport: floor and ceiling of
// its graphics set when drawn, the wall plan's panels when walls were
// drawn, the status area's four core images when any status-area image
// was drawn, the champions' portraits, the creatures, items and missiles
// drawn, and the pieces of the door render record `door` (may be null) as
// far as drawn. Complete when the graphics came through the profile's own
// provider (`own_provider`), no more than four portraits were drawn, the
// list did not overflow, every key was accounted for and the sums are not
// zero. Returns the complete flag.
struct Tk2RuntimeDoorRender;
int tk2_runtime_collect_frame_asset_evidence(const Tk2Viewport *viewport, const Tk2WallPlan *walls,
                                             void *profile, int own_provider,
                                             const Tk2RuntimeDoorRender *door,
                                             Tk2RuntimeAssetEvidence *out);

// The distinct images of the last drawn frame, as the frame trace and the
// boot probe read them: its keys in the order drawn, their count and the
// overflow flag. Cleared by a runtime reset; a frame that stops keeps the
// last drawn frame's.
extern Tk2GraphicIndex g_tk2_viewport_evidence_keys[TK2_ASSET_EVIDENCE_KEYS];
extern int32_t g_tk2_viewport_evidence_key_count;
extern int32_t g_tk2_viewport_evidence_key_overflow;

// The last drawn frame's record: 1 with the copy; 0 with it cleared before
// any frame.
int tk2_v1_runtime_last_asset_evidence(Tk2RuntimeAssetEvidence *out);
// Called by the frame: keeps `evidence` as the last drawn frame's; null
// (a runtime reset) forgets it.
void tk2_runtime_keep_asset_evidence(const Tk2RuntimeAssetEvidence *evidence);

// A door render's panel, frame and button images join the record as far as
// they were drawn: a part drawn whose key is 0 cannot be accounted for and
// leaves the record incomplete. Returns the number of keys looked at.
int tk2_runtime_add_door_asset_evidence(Tk2RuntimeAssetEvidence *evidence, void *profile,
                                        const Tk2RuntimeDoorRender *door);

// A frame's material identities: each an FNV-1a value over what names the
// material of a group of drawn things, with 0 and 1 both given as 1 so that
// 0 always means "nothing to identify" (nothing planned or drawn, or the
// counts the viewport kept disagree with what its records hold).
struct Tk2Viewport;
// The creature slots bound for drawing: a field creature by its field
// image, frame and key; a map-chip creature by its chip's material identity
// and its image; then each slot's frame and placement.
uint32_t tk2_runtime_creature_material_plan_identity(const Tk2Viewport *viewport);
// The creature images the viewport drew (at most four).
uint32_t tk2_runtime_creature_drawn_material_identity(const Tk2Viewport *viewport);
// The missile images drawn (at most sixteen).
uint32_t tk2_runtime_projectile_drawn_material_identity(const Tk2Viewport *viewport);
// The item images drawn, floor items, possessions and the carried item,
// each with the pass it came from (1-3); 0 when their sum is 18 or more.
uint32_t tk2_runtime_item_drawn_material_identity(const Tk2Viewport *viewport);
// The wall panels of `walls` whose view square the viewport marks drawn,
// by their keys; 0 unless every panel the viewport drew is among them.
uint32_t tk2_runtime_wall_drawn_material_identity(const Tk2Viewport *viewport,
                                                  const Tk2WallPlan *walls);
// A map-chip material the frame drew, by what the graphics owner says of
// its image and colour map, with the frame's count of its draws; 0 when
// nothing was drawn or the image is not accounted for.
uint32_t tk2_runtime_teleporter_material_plan_identity(void *profile, int32_t draws);
uint32_t tk2_runtime_wall_gfx_map_chip_material_plan_identity(void *profile, int chip,
                                                              int32_t draws);
uint32_t tk2_runtime_door_map_chip_material_plan_identity(void *profile, int chip,
                                                          int32_t draws);
