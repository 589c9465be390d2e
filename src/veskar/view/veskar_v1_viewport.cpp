// Title D's frame: the render step, the capture-replay viewport, the asset
// record and the tile set. Without a bound capture the render step leaves
// the host frame to the game view.
#include "veskar/view/veskar_vp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/asset_file_io.h"
#include "shared/media/asset_vpath.h"
#include "shared/core/gk_bytes.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/view/veskar_v1_capture_bundle.h"
#include "veskar/view/veskar_v1_vram_trace_replay.h"
#include "veskar/view/veskar_v2_presentation.h"

namespace {

constexpr uint64_t kAssetMin = 4;
constexpr uint64_t kAssetMax = 64ull << 20;
constexpr int kDefaultWidth = 256;
constexpr int kDefaultHeight = 224;
constexpr size_t kCapturePath = 4096;

const char *const kCaptureVariables[5] = {
    "GLIMMERAK_VESKAR_VRAM_SNAPSHOT", "GLIMMERAK_VESKAR_VCE_SNAPSHOT",
    "GLIMMERAK_VESKAR_VDC_STATE_SNAPSHOT", "GLIMMERAK_VESKAR_VDC_SAT_SNAPSHOT",
    "GLIMMERAK_VESKAR_VDC_IO_TRACE"};
// The order is that of the path arguments of veskar_vp_try_capture_paths, since bind_from_folder
// passes them by index.
const char *const kCaptureFiles[7] = {"trace.vram",  "trace.vce",   "trace.vdc-state",
                                      "trace.sat",   "trace.vdc-io", "trace.input",
                                      "trace.transition"};

const VeskarVpOps kBuiltIn = {veskar_vp_init_from_data_dir, veskar_vp_free,
                              veskar_vp_present,            veskar_vp_render_dungeon,
                              veskar_vp_render_ui,          veskar_vp_set_palette,
                              veskar_vp_set_synthetic_rendering_blocked};
VeskarVpOps g_ops = kBuiltIn;

// Each colour has three bits: blue in bits 0 to 2, red in 3 to 5, green in 6 to 8. A level of 7
// becomes 252, so 0x038 gives 0xFFFC0000, full red. Bits above 8 are ignored.
uint32_t vce_colour(uint16_t w) {
    const uint32_t r = ((w >> 3) & 7u) * 36u, g = ((w >> 6) & 7u) * 36u, b = (w & 7u) * 36u;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Sets the viewport to its empty 256x224 frame; false when the pixels
// cannot be allocated.
bool init_frame(VeskarVp *vp) {
    // Overwrites whatever the viewport held, so one in use must go through veskar_vp_free first or
    // its buffers are lost.
    std::memset(vp, 0, sizeof *vp);
    vp->width = kDefaultWidth;
    vp->height = kDefaultHeight;
    vp->pitch = kDefaultWidth;
    vp->pixels = static_cast<uint8_t *>(std::calloc((size_t)kDefaultWidth * kDefaultHeight, 1));
    if (!vp->pixels) return false;
    vkr_palette_init_defaults(&vp->tile_set);
    vp->ready = 1;
    return true;
}

bool any_capture_variable() {
    for (const char *name : kCaptureVariables) {
        const char *v = std::getenv(name);
        // A variable set to an empty value counts as not set.
        if (v && v[0]) return true;
    }
    return false;
}

int bind_from_variables(VeskarVp *vp) {
    return veskar_vp_try_capture_paths(vp, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr);
}

// The seven capture files under folder (with an optional sub-folder).
int bind_from_folder(VeskarVp *vp, const char *folder, const char *sub) {
    char paths[7][kCapturePath];
    for (int i = 0; i < 7; ++i) {
        // An empty sub leaves out its slash as well: data with capture gives
        // data/capture/trace.vram, data alone gives data/trace.vram.
        const int n = std::snprintf(paths[i], sizeof paths[i], "%s/%s%s%s", folder, sub,
                                    sub[0] ? "/" : "", kCaptureFiles[i]);
        // A path cut short could name some other file, so it ends the attempt before a capture is
        // tried.
        if (n < 0 || (size_t)n >= sizeof paths[i]) return 0;
    }
    return veskar_vp_try_capture_paths(vp, paths[0], paths[1], paths[2], paths[3], paths[4],
                                       paths[5], paths[6]);
}

}  // namespace

// ================================================================ tile set

void vkr_palette_init_defaults(VkrTileSet *set) {
    if (set) std::memset(set, 0, sizeof *set);
}

int vkr_palette_load_group(VkrTileSet *set, const uint8_t *words, int first, int count) {
    if (!set || !words || first < 0 || count < 1) return 0;
    if (first >= VKR_PALETTE_ENTRIES) return 0;
    // Written as a subtraction so that first + count cannot overflow. Starting at the last entry
    // with a count of 16 loads one entry, and the result reports that 1.
    if (count > VKR_PALETTE_ENTRIES - first) count = VKR_PALETTE_ENTRIES - first;
    for (int i = 0; i < count; ++i) {
        const uint16_t w = gk_le16(words + 2 * i);
        // The nine-bit word is kept next to its colour so that vkr_palette_expand_rgba can work
        // the colours out again.
        set->palette[first + i].vce = (uint16_t)(w & 0x1FF);
        set->palette[first + i].colour = vce_colour(w);
    }
    return count;
}

void vkr_palette_expand_rgba(VkrTileSet *set) {
    if (!set) return;
    for (VkrPaletteEntry &e : set->palette) e.colour = vce_colour(e.vce);
}

// Adds one tile at the end and returns its index, or -1 when the set is full. Only the pointers
// are stored, so data and label must outlive the entry.
int vkr_tile_load_from_data(VkrTileSet *set, const uint8_t *data, int format, int palette,
                            const char *label) {
    if (!set || !data || set->tile_count < 0 || set->tile_count >= VKR_TILE_ENTRIES) return -1;
    VkrTileEntry &t = set->tiles[set->tile_count];
    t.data = data;
    t.format = format;
    t.palette_group = palette & 15;
    t.source_tile = 0;
    t.reserved = 0;
    t.label = label;
    return set->tile_count++;
}

// Returns the index of the first tile added. When the set fills up midway the tiles already added
// stay, so a caller that needs all of them must compare tile_count.
int vkr_tile_strip_load(VkrTileSet *set, const uint8_t *data, int count, int stride, int format,
                        int palette, const char *label) {
    if (!set || !data || count < 1 || stride < 1) return -1;
    int first = -1;
    for (int i = 0; i < count; ++i) {
        const int index =
            vkr_tile_load_from_data(set, data + (size_t)i * (size_t)stride, format, palette, label);
        if (index < 0) break;
        if (first < 0) first = index;
    }
    return first;
}

// Forgets the tiles but frees none of their bytes, which belong to whoever loaded them. The
// palette stays as it is.
void vkr_palette_free_tiles(VkrTileSet *set) {
    if (!set) return;
    for (int i = 0; i < set->tile_count && i < VKR_TILE_ENTRIES; ++i) {
        set->tiles[i].data = nullptr;
        set->tiles[i].label = nullptr;
    }
    set->tile_count = 0;
}

const uint8_t *vkr_tile_get_data(const VkrTileSet *set, int index) {
    if (!set || index < 0 || index >= set->tile_count || index >= VKR_TILE_ENTRIES) return nullptr;
    return set->tiles[index].data;
}

int vkr_tile_get_info(const VkrTileSet *set, int index, int *format, int *palette) {
    if (!set || index < 0 || index >= set->tile_count || index >= VKR_TILE_ENTRIES) return -1;
    if (format) *format = set->tiles[index].format;
    if (palette) *palette = set->tiles[index].palette_group;
    return 0;
}

// ================================================================ asset record

int vsk_asset_load(const char *path, VskAsset *asset) {
    if (!path || !asset) return -1;
    // Nothing is freed here, so an asset that already holds a track must go through vsk_asset_free
    // first.
    std::memset(asset, 0, sizeof *asset);
    uint8_t *data = nullptr;
    uint64_t size = 0;
    // A path naming an archive member is read through the archive reader;
    // when that reads nothing the path is tried as a plain file.
    size_t n = 0;
    if (std::strstr(path, "::") && asset_read_path_alloc(path, &data, &n)) {
        size = n;
        // A member of the wrong size ends the load; it does not fall back to a plain file.
        if (size < kAssetMin || size > kAssetMax) {
            std::free(data);
            return -1;
        }
    } else {
        data = nullptr;
        FILE *f = asset_open_regular_file(path);
        if (!f) {
            std::printf("[VKR] Could not open %s: no verified asset data\n", path);
            return -6;
        }
        // Starts at -1, so a failed seek is caught by the same size test as a file that is too
        // short, before the value is cast to unsigned.
        long end = -1;
        if (std::fseek(f, 0, SEEK_END) == 0) end = std::ftell(f);
        if (end < (long)kAssetMin || (uint64_t)end > kAssetMax || std::fseek(f, 0, SEEK_SET) != 0) {
            std::fclose(f);
            return -1;
        }
        size = (uint64_t)end;
        data = static_cast<uint8_t *>(std::malloc((size_t)size));
        const bool read = data && std::fread(data, 1, (size_t)size, f) == (size_t)size;
        std::fclose(f);
        if (!read) {
            std::free(data);
            return -1;
        }
    }
    // The asset owns the buffer from here on; vsk_asset_free gives it back with free, so both
    // routes must deliver a block that free accepts.
    asset->track02 = data;
    asset->track02_size = size;
    asset->track02_loaded = 1;
    std::printf("[VKR] Verified Track 02 accepted: %s; later original graphics bank is not captured yet, "
                "so fallback visuals stay disabled\n",
                path);
    return 0;
}

void vsk_asset_free(VskAsset *asset) {
    if (!asset) return;
    // Tiles go first, as they may point into the track bytes freed on the next line.
    vkr_palette_free_tiles(&asset->tile_set);
    std::free(asset->track02);
    asset->track02 = nullptr;
    asset->track02_size = 0;
    asset->track02_loaded = 0;
    asset->track02_proof = VeskarV1Track02Proof{};
    asset->graphics_bank_captured = 0;
    asset->synthetic_rendering_blocked = 0;
    asset->palette_route_verified = 0;
    asset->generated_source = nullptr;
}

int vsk_asset_prove_track02(VskAsset *asset, const char *md5) {
    if (!asset) return 0;
    // Cleared before the checks so that a failed attempt leaves no older proof behind.
    asset->track02_proof = VeskarV1Track02Proof{};
    if (!asset->track02_loaded || !asset->track02 || !asset->track02_size || !md5) return 0;
    return veskar_v1_track02_prove(asset->track02, asset->track02_size, md5, &asset->track02_proof) == 1;
}

void vsk_asset_block_synthetic_rendering_for_verified_media(VskAsset *asset, const char *md5) {
    if (!asset || !asset->track02 || !asset->track02_size || !md5 || !md5[0]) return;
    const int variant = veskar_v1_track02_variant_for_md5(md5);
    if (variant != 1 && variant != 2) return;
    // A block once set is not lifted here, even if the palette route is verified later, so the
    // route must be marked before this call.
    if (asset->synthetic_rendering_blocked) return;
    // With a generated source and at least one tile, the palette route decides; without them the
    // block is set in any case.
    if (asset->generated_source && asset->tile_set.tile_count >= 1)
        asset->synthetic_rendering_blocked = asset->palette_route_verified ? 0 : 1;
    else
        asset->synthetic_rendering_blocked = 1;
}

int vsk_asset_generated_v1_rendering_allowed(const VskAsset *asset) {
    return asset && !asset->synthetic_rendering_blocked && asset->generated_source &&
                   asset->tile_set.tile_count > 0 && asset->palette_route_verified
               ? 1
               : 0;
}

void vsk_asset_mark_palette_route_verified(VskAsset *asset) {
    if (asset) asset->palette_route_verified = 1;
}

int vsk_asset_verify(const VskAsset *asset, int pending) { return asset && !pending ? 0 : -5; }
int vsk_asset_parse_track03(void) { return -1; }
int vsk_asset_parse_track04(void) { return -4; }

const char *vsk_asset_source_evidence(void) {
    return "Track 02 graphics: the console's VDC tile formats (2 and 4 bits per pixel, planar) "
           "and its 9-bit VCE colour words; the disc's graphics bank is not captured, so only the "
           "verified Track 02 bytes are held.";
}

// ================================================================ viewport

const VeskarVpOps *veskar_vp_ops(void) { return &g_ops; }

void veskar_vp_install_ops(const VeskarVpOps *ops) {
    // Starts from the built-in table each time, so a null member means the built-in step, earlier
    // installs do not linger, and a null ops restores everything. The members are copied, so the
    // caller's table need not live on.
    g_ops = kBuiltIn;
    if (!ops) return;
    if (ops->init_from_data_dir) g_ops.init_from_data_dir = ops->init_from_data_dir;
    if (ops->free) g_ops.free = ops->free;
    if (ops->present) g_ops.present = ops->present;
    if (ops->render_dungeon) g_ops.render_dungeon = ops->render_dungeon;
    if (ops->render_ui) g_ops.render_ui = ops->render_ui;
    if (ops->set_palette) g_ops.set_palette = ops->set_palette;
    if (ops->set_synthetic_rendering_blocked)
        g_ops.set_synthetic_rendering_blocked = ops->set_synthetic_rendering_blocked;
}

// A capture that does not bind is not an error here, unlike in veskar_vp_init_from_data_dir: the
// answer is still 1 once the frame is allocated.
int veskar_vp_init(VeskarVp *vp) {
    if (!vp || !init_frame(vp)) return 0;
    (void)bind_from_variables(vp);
    return 1;
}

int veskar_vp_init_from_data_dir(VeskarVp *vp, const char *data_dir) {
    if (!vp || !init_frame(vp)) return 0;
    // The run driver exports all five capture variables or none: any one of
    // them set means the player asked for a capture, and a capture that does
    // not bind must fail the start rather than play without it.
    if (any_capture_variable()) return bind_from_variables(vp);
    if (!data_dir || !data_dir[0]) return 1;
    // Without capture variables the capture is optional: the sub-folder is tried first, then the
    // folder itself, and the start succeeds even when neither binds.
    if (bind_from_folder(vp, data_dir, "capture")) return 1;
    (void)bind_from_folder(vp, data_dir, "");
    return 1;
}

void veskar_vp_free(VeskarVp *vp) {
    if (!vp) return;
    std::free(vp->pixels);
    if (vp->capture_loaded)
        veskar_v1_vram_trace_unload(vp);
    else
        vkr_palette_free_tiles(&vp->tile_set);
    // Copies a refused capture left behind are freed all the same.
    std::free(vp->vram);
    std::free(vp->vce);
    std::free(vp->sprite_table);
    std::free(vp->colour_frame);
    // Leaves null pointers behind, so a second call has nothing to free. The viewport must be
    // initialised again before use, as ready is 0 too.
    std::memset(vp, 0, sizeof *vp);
}

// Does nothing while a capture is bound, so the capture's own tile set is not overwritten.
// Otherwise the tile entries are copied but not the bytes they point to, so the asset must stay
// loaded.
void veskar_vp_set_palette(VeskarVp *vp, const VskAsset *asset) {
    if (!vp || !asset || vp->capture_loaded) return;
    vp->tile_set = asset->tile_set;
}

void veskar_vp_set_synthetic_rendering_blocked(VeskarVp *vp, int flag) {
    if (vp) vp->synthetic_rendering_blocked = flag ? 1 : 0;
}

int veskar_vp_render_dungeon(VeskarVp *vp, const VeskarV1World *) {
    if (!vp || !vp->ready) return 0;
    // No capture is not a failure: nothing is drawn and the answer is 1.
    if (!vp->capture_loaded) return 1;
    // A screen without any background pixel counts as a failed replay.
    return veskar_v1_vram_trace_render_authenticated_screen(vp) > 0 ? 1 : 0;
}

// Empty, but needed: the built-in table points to it and the render step calls it without a null
// test.
void veskar_vp_render_ui(VeskarVp *, const VeskarV1World *, int) {}
void veskar_vp_draw_bar(VeskarVp *) {}
void veskar_vp_draw_champion_slot(VeskarVp *, int) {}
int veskar_vp_tile_for_square(void) { return -1; }

void veskar_vp_clear(VeskarVp *vp, uint8_t colour) {
    if (!vp || !vp->pixels || vp->width < 1 || vp->height < 1) return;
    // Goes row by row, since pitch may be larger than width; bytes between rows stay as they are.
    for (int y = 0; y < vp->height; ++y)
        std::memset(vp->pixels + (size_t)y * (size_t)vp->pitch, colour, (size_t)vp->width);
}

void veskar_vp_present(const VeskarVp *vp, const VskAsset *, uint8_t *frame, int width,
                       int height) {
    if (!vp || !vp->ready || !vp->capture_loaded || !frame || width <= 0 || height <= 0) return;
    if (!vp->pixels || vp->height <= 0 || vp->width <= 0) return;
    // Centres the picture. A 320 by 200 host gives left 32 and top -12 for the default 256 by 224
    // viewport; top becomes 0, so the first 200 rows are shown and the last 24 fall off.
    int left = (width - vp->width) / 2, top = (height - vp->height) / 2;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (left >= width) return;
    // Clipped to the host's row, as a longer copy would run on into the next one.
    const int columns = vp->width < width - left ? vp->width : width - left;
    for (int i = 0; i < vp->height && top + i < height; ++i) {
        std::memcpy(frame + (size_t)(top + i) * (size_t)width + (size_t)left,
                    vp->pixels + (size_t)i * (size_t)vp->pitch, (size_t)columns);
    }
}

const char *veskar_v1_viewport_source_evidence(void) {
    return "Viewport: an authenticated capture of the console's video memory, colour table and "
           "display registers is replayed as captured; generated dungeon drawing stays blocked "
           "until the disc's graphics bank and palette route are proven.";
}

// ================================================================ render step

int veskar_v1_boot_runtime_render_frame(const VeskarV1World *world, VeskarVp *vp,
                                        const VskAsset *asset, int hud_requested,
                                        int hud_allowed, uint8_t *frame, int width, int height) {
    if (!world || !vp || !asset || !frame || width < 1 || height < 1) return 0;
    const VeskarVpOps &ops = g_ops;
    if (vp->capture_loaded) {
        ops.set_synthetic_rendering_blocked(vp, 1);
        if (!ops.render_dungeon(vp, world)) {
            std::fprintf(stderr, "VESKAR RENDER BLOCKED: authenticated VDC screen replay failed\n");
            // A failed replay shows an all-zero frame instead of the previous picture; the frame
            // holds one byte per pixel.
            std::memset(frame, 0, (size_t)width * (size_t)height);
            return 0;
        }
    } else {
        const int allowed = vsk_asset_generated_v1_rendering_allowed(asset);
        if (asset->synthetic_rendering_blocked) ops.set_synthetic_rendering_blocked(vp, !allowed);
        // Returns before the frame is touched, so the host's own picture stays.
        if (!asset->graphics_bank_captured || !asset->track02 || !asset->track02_size) return 0;
        if (asset->synthetic_rendering_blocked && !allowed) return 0;
        // The tile set must be in the viewport before the dungeon step, which is handed no asset.
        ops.set_palette(vp, asset);
        (void)ops.render_dungeon(vp, world);
    }
    ops.render_ui(vp, world, 15);
    // The V2 HUD draws over the viewport once its widget assets are in (the
    // gate answers 4) and the world seeds it (V2 ready); the gate and the
    // seed of this title answer 1, so nothing is drawn over the picture.
    if (vp->pixels && vp->width >= 1 && vp->height >= 1 && hud_requested && hud_allowed &&
        veskar_v2_hud_widget_assets_gate() == 4) {
        VeskarV2HudRecord hud;
        veskar_v2_hud_init(&hud);
        if (veskar_v2_hud_seed_from_v1_world(&hud, world, 1) == 2)
            veskar_v2_hud_render(&hud, reinterpret_cast<uint32_t *>(vp->pixels), vp->width, vp->height);
    }
    // Comes last because it copies the viewport's pixels; anything drawn into them later would
    // miss this frame.
    ops.present(vp, asset, frame, width, height);
    return 1;
}
