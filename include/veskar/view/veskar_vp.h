// Title D's frame: the viewport that replays an emulator capture of the
// console's screen into the host frame, the asset record holding the
// verified Track 02 bytes, and the palette and tile set both embed. Without
// an authenticated capture nothing is drawn from the engine's side: the
// disc's own graphics bank is not available, so generated drawing stays
// blocked and the game view draws its own frame.
#pragma once
#include <cstdio>
#include <cstddef>
#include <cstdint>

#include "shared/media/admission/veskar_track02_media.h"

struct VeskarV1World;

enum : int32_t {
    VKR_PALETTE_ENTRIES = 512,
    VKR_TILE_ENTRIES = 2048,
    VESKAR_VP_COLOUR_LIST = 256,
    VESKAR_VP_BAT_CELLS = 4096,
};

// One colour of the captured colour table: the 9-bit VCE word (bits 0-2
// blue, 3-5 red, 6-8 green) and the same colour as 0xAARRGGBB.
struct VkrPaletteEntry {
    uint16_t vce;
    uint32_t colour;
};

struct VkrTileEntry {
    const uint8_t *data;  // not owned: points into the viewport's VRAM copy
    int32_t format;       // bits per pixel, 2 or 4
    int32_t palette_group;
    int32_t source_tile;
    int32_t reserved;
    const char *label;
};

struct VkrTileSet {
    VkrPaletteEntry palette[VKR_PALETTE_ENTRIES];
    VkrTileEntry tiles[VKR_TILE_ENTRIES];
    int32_t tile_count;
};

struct VeskarVp {
    uint8_t *pixels;
    int32_t width, height, pitch;
    VkrTileSet tile_set;
    uint32_t ready;
    uint32_t synthetic_rendering_blocked;
    uint32_t capture_loaded;
    uint8_t *vram;
    uint8_t *vce;
    uint8_t *sprite_table;
    uint16_t *colour_frame;
    // The distinct palette indices (0-511) the replayed screen uses, in
    // first-use order: pixel value i of the frame shows colour_list[i].
    uint16_t colour_list[VESKAR_VP_COLOUR_LIST];
    uint16_t colour_count;
    int16_t bat_atlas_index[VESKAR_VP_BAT_CELLS];
    uint32_t palette_relation_verified;
    uint32_t palette_groups_used;
    uint32_t vdc_state_loaded;
    uint16_t vdc_registers[6];  // BXR, BYR, MWR, HDR, VDR, CR
    uint16_t bat_width, bat_height;
    uint16_t screen_width, screen_height;
    uint32_t sprite_table_loaded;
};

struct VskAsset {
    VkrTileSet tile_set;               // empty in this engine
    const void *generated_source;      // not owned; nothing sets it
    uint8_t *track02;                  // owned: the whole verified Track 02
    uint64_t track02_size;
    uint32_t track02_loaded;
    // The proof that the owned bytes have the launch's digest, made on these
    // very bytes after they were read. Loading and freeing clear it, so it
    // never outlives the buffer it names; nothing writes into the buffer.
    VeskarV1Track02Proof track02_proof;
    uint32_t graphics_bank_captured;   // nothing sets it
    uint32_t synthetic_rendering_blocked;
    uint32_t palette_route_verified;
};

// ------------------------------------------------------------ tile set
void vkr_palette_init_defaults(VkrTileSet *set);
// Entries loaded from little-endian VCE words at `first`; cut at 512.
int vkr_palette_load_group(VkrTileSet *set, const uint8_t *words, int first, int count);
void vkr_palette_expand_rgba(VkrTileSet *set);
int vkr_tile_load_from_data(VkrTileSet *set, const uint8_t *data, int format, int palette,
                            const char *label);
int vkr_tile_strip_load(VkrTileSet *set, const uint8_t *data, int count, int stride, int format,
                        int palette, const char *label);
void vkr_palette_free_tiles(VkrTileSet *set);
const uint8_t *vkr_tile_get_data(const VkrTileSet *set, int index);
int vkr_tile_get_info(const VkrTileSet *set, int index, int *format, int *palette);

// ------------------------------------------------------------ asset record
// 0 loaded, -1 bad input or a size outside 4 bytes to 64 MiB, -6 cannot open.
// Says on standard output, in one "[VKR]" line, which Track 02 it took or
// which path it could not open.
int vsk_asset_load(const char *path, VskAsset *asset);
void vsk_asset_free(VskAsset *asset);
// Hashes the owned Track 02 once against the digest: 1 with the proof kept
// beside the bytes, 0 with it cleared (no bytes, or bytes of another digest).
int vsk_asset_prove_track02(VskAsset *asset, const char *md5);
void vsk_asset_block_synthetic_rendering_for_verified_media(VskAsset *asset, const char *md5);
int vsk_asset_generated_v1_rendering_allowed(const VskAsset *asset);
void vsk_asset_mark_palette_route_verified(VskAsset *asset);
int vsk_asset_verify(const VskAsset *asset, int pending);
int vsk_asset_parse_track03(void);
int vsk_asset_parse_track04(void);
const char *vsk_asset_source_evidence(void);

// ------------------------------------------------------------ viewport
// The seven operations the launch and the render step reach. Another
// viewport can take the built-in capture replay's place by installing its
// own table; a null table puts the built-in one back.
struct VeskarVpOps {
    int (*init_from_data_dir)(VeskarVp *vp, const char *data_dir);
    void (*free)(VeskarVp *vp);
    void (*present)(const VeskarVp *vp, const VskAsset *asset, uint8_t *frame, int width,
                    int height);
    int (*render_dungeon)(VeskarVp *vp, const VeskarV1World *world);
    void (*render_ui)(VeskarVp *vp, const VeskarV1World *world, int mode);
    void (*set_palette)(VeskarVp *vp, const VskAsset *asset);
    void (*set_synthetic_rendering_blocked)(VeskarVp *vp, int flag);
};
const VeskarVpOps *veskar_vp_ops(void);
void veskar_vp_install_ops(const VeskarVpOps *ops);

// The built-in capture-replay viewport.
int veskar_vp_init(VeskarVp *vp);
// 1 ready (no capture, or a bound one), 0 when allocation failed or capture
// variables were set that do not bind.
int veskar_vp_init_from_data_dir(VeskarVp *vp, const char *data_dir);
void veskar_vp_free(VeskarVp *vp);
void veskar_vp_set_palette(VeskarVp *vp, const VskAsset *asset);
void veskar_vp_set_synthetic_rendering_blocked(VeskarVp *vp, int flag);
int veskar_vp_render_dungeon(VeskarVp *vp, const VeskarV1World *world);
void veskar_vp_render_ui(VeskarVp *vp, const VeskarV1World *world, int mode);
void veskar_vp_draw_bar(VeskarVp *vp);
void veskar_vp_draw_champion_slot(VeskarVp *vp, int slot);
// Copies the replayed screen, centred, into the host frame.
void veskar_vp_present(const VeskarVp *vp, const VskAsset *asset, uint8_t *frame, int width,
                       int height);
int veskar_vp_tile_for_square(void);
void veskar_vp_clear(VeskarVp *vp, uint8_t colour);
const char *veskar_v1_viewport_source_evidence(void);
// Binds a known capture bundle from the given files (or, for null names,
// from the five capture variables): 1 bound, with the frame resized to the
// captured screen; 0 refused, leaving no capture.
int veskar_vp_try_capture_paths(VeskarVp *vp, const char *vram, const char *vce,
                                const char *vdc_state, const char *sat, const char *vdc_io,
                                const char *input, const char *transition);

// 1 drawn, 0 blocked or failed (the game view then draws its own frame).
int veskar_v1_boot_runtime_render_frame(const VeskarV1World *world, VeskarVp *vp,
                                        const VskAsset *asset, int hud_requested,
                                        int hud_allowed, uint8_t *frame, int width, int height);
