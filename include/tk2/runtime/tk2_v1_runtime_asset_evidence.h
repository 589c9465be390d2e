// The distinct images a title C frame drew, with what the graphics data
// says of each: the frame diagnostics and the boot probe read from it
// whether every image on screen is accounted for by the player's own files.
// Rebuilt by every drawn frame; a frame that stops keeps the last one.
#pragma once
#include <cstdint>

#include "tk2_v1_graphic_index.h"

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
// drawn. Complete when the graphics came through the profile's own
// provider (`own_provider`), no more than four portraits were drawn, the
// list did not overflow, every key was accounted for and the sums are not
// zero. Returns the complete flag.
int tk2_runtime_collect_frame_asset_evidence(const Tk2Viewport *viewport, const Tk2WallPlan *walls,
                                             void *profile, int own_provider,
                                             Tk2RuntimeAssetEvidence *out);

// The last drawn frame's record: 1 with the copy; 0 with it cleared before
// any frame.
int tk2_v1_runtime_last_asset_evidence(Tk2RuntimeAssetEvidence *out);
// Called by the frame: keeps `evidence` as the last drawn frame's; null
// (a runtime reset) forgets it.
void tk2_runtime_keep_asset_evidence(const Tk2RuntimeAssetEvidence *evidence);
