/*
 * Loads recorded video memory, palette, VDC state and sprite table into a VeskarVp and replays the
 * screen from them. The usual path starts in veskar_vp_try_capture_paths, which finds the five
 * files, has them matched as one bundle against catalogue digests, and then sets up the pixel
 * buffer and tiles. Before anything is stored, a recorded VDC write trace must account for the
 * VRAM image. The VeskarVp owns the loaded buffers, and the unload function frees them and resets
 * the flags that describe them.
 */
#include "veskar/view/veskar_v1_capture_bundle.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/fsp_user_file.h"
#include "veskar/view/veskar_v1_vdc_io_trace.h"
#include "veskar/view/veskar_v1_vdc_state.h"
#include "veskar/view/veskar_v1_vktr.h"
#include "veskar/view/veskar_vp.h"
#include "veskar/view/veskar_v1_vram_trace_replay.h"

namespace {

const char k_kind[] = "capture file";

bool given(const char *path) { return path && path[0]; }

// The whole file when it holds exactly `size` bytes; null otherwise.
uint8_t *read_exact(const char *path, size_t size) {
    // On success the caller owns the buffer and releases it with free. A read of the wrong length
    // is freed here, and free accepts the null of a failed read.
    if (!given(path)) return nullptr;
    size_t got = 0;
    char *bytes = FSP_ReadUserFile(path, k_kind, size, &got, nullptr);
    if (bytes && got == size) return reinterpret_cast<uint8_t *>(bytes);
    std::free(bytes);
    return nullptr;
}

// A capture that was asked for (the five options) or that lies in a folder
// (any of its files there) but does not bind: the player reads why in one
// line that names the file. A folder holding none of the files asked for
// nothing and hears nothing.
void report_refused_capture(const char *const paths[5], bool asked) {
    int present = 0;
    for (int i = 0; i < 5; ++i) present += FSP_FileExists(paths[i]) ? 1 : 0;
    if (!asked && present == 0) return;
    // Names the first absent file and stops. When all five exist, the fault lies in the set as a
    // whole, and the message below names the first path only to identify it.
    for (int i = 0; i < 5; ++i) {
        if (!FSP_FileExists(paths[i])) {
            std::fprintf(stderr, "glimmerak: veskar capture refused: %s cannot be read (missing or unreadable)\n",
                         paths[i]);
            return;
        }
    }
    std::fprintf(stderr,
                 "glimmerak: veskar capture refused: %s is not part of a capture bundle the catalogue knows "
                 "(its five files must match one as a whole)\n",
                 paths[0]);
}

}  // namespace

// Clearing the pointers after free keeps a second unload from freeing those buffers twice. The
// pixel buffer, the screen size and synthetic_rendering_blocked are left as they are.
void veskar_v1_vram_trace_unload(VeskarVp *vp) {
    if (!vp) return;
    std::free(vp->vram);
    std::free(vp->vce);
    std::free(vp->sprite_table);
    std::free(vp->colour_frame);
    vp->vram = vp->vce = vp->sprite_table = nullptr;
    vp->colour_frame = nullptr;
    vp->capture_loaded = 0;
    vp->vdc_state_loaded = 0;
    vp->colour_count = 0;
    vp->palette_relation_verified = 0;
    vp->palette_groups_used = 0;
    vp->sprite_table_loaded = 0;
    for (int16_t &i : vp->bat_atlas_index) i = -1;
    vkr_palette_free_tiles(&vp->tile_set);
}

// Copies both images, so the caller keeps its own buffers. Sizes must match exactly, and buffers
// from an earlier load are reused.
int veskar_v1_vram_trace_load_raw(VeskarVp *vp, const uint8_t *vram, size_t vram_size,
                                  const uint8_t *vce, size_t vce_size) {
    if (!vp || !vram || !vce || vram_size != VESKAR_CAPTURE_VRAM_BYTES ||
        vce_size != VESKAR_CAPTURE_VCE_BYTES)
        return -1;
    if (!vp->vram) vp->vram = static_cast<uint8_t *>(std::malloc(VESKAR_CAPTURE_VRAM_BYTES));
    if (!vp->vram) return -1;
    if (!vp->vce) vp->vce = static_cast<uint8_t *>(std::malloc(VESKAR_CAPTURE_VCE_BYTES));
    // Drops the VRAM buffer as well, so a failure does not leave one image without the other.
    if (!vp->vce) {
        std::free(vp->vram);
        vp->vram = nullptr;
        return -1;
    }
    std::memcpy(vp->vram, vram, VESKAR_CAPTURE_VRAM_BYTES);
    std::memcpy(vp->vce, vce, VESKAR_CAPTURE_VCE_BYTES);
    // The atlas indexes and palette results were worked out from the previous images and must not
    // outlive them.
    for (int16_t &i : vp->bat_atlas_index) i = -1;
    vp->palette_relation_verified = 0;
    vp->palette_groups_used = 0;
    vkr_palette_load_group(&vp->tile_set, vp->vce, 0, VKR_PALETTE_ENTRIES);
    vp->capture_loaded = 1;
    return 0;
}

int veskar_v1_vram_trace_load_files(VeskarVp *vp, const char *vram_path, const char *vce_path) {
    if (!vp) return -1;
    uint8_t *vram = read_exact(vram_path, VESKAR_CAPTURE_VRAM_BYTES);
    uint8_t *vce = vram ? read_exact(vce_path, VESKAR_CAPTURE_VCE_BYTES) : nullptr;
    const int result = vram && vce ? veskar_v1_vram_trace_load_raw(vp, vram, VESKAR_CAPTURE_VRAM_BYTES,
                                                                   vce, VESKAR_CAPTURE_VCE_BYTES)
                                   : -1;
    std::free(vram);
    std::free(vce);
    return result;
}

int veskar_v1_vram_trace_load_verified_files(VeskarVp *vp, const char *vram_path,
                                             const char *vce_path, uint32_t vram_fnv1a,
                                             uint32_t vce_fnv1a) {
    // Zero cannot serve as an expected digest; the catalogue lookup below likewise treats a zero
    // digest as failure.
    if (!vp || vram_fnv1a == 0 || vce_fnv1a == 0) return -1;
    if (veskar_vram_trace_fnv1a_file(vram_path) != vram_fnv1a ||
        veskar_vram_trace_fnv1a_file(vce_path) != vce_fnv1a)
        return -1;
    return veskar_v1_vram_trace_load_files(vp, vram_path, vce_path);
}

int veskar_v1_vram_trace_load_known_capture_files(VeskarVp *vp, const char *vram_path,
                                                  const char *vce_path) {
    if (!vp) return -1;
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    const uint32_t vram = veskar_vram_trace_fnv1a_file(vram_path);
    const uint32_t vce = veskar_vram_trace_fnv1a_file(vce_path);
    if (vram == 0 || vce == 0) return -1;
    for (uint32_t r = 0; r < d->veskar_capture_pair_count && r < 16; ++r) {
        // Both digests must come from the same row: the VRAM of one known capture with the palette
        // of another is refused.
        if (d->veskar_capture_pair[r][0] == vram && d->veskar_capture_pair[r][1] == vce)
            return veskar_v1_vram_trace_load_verified_files(vp, vram_path, vce_path, vram, vce);
    }
    return -1;
}

int veskar_v1_vram_trace_load_known_capture_bundle(void) { return -1; }

int veskar_v1_vram_trace_load_vktr(VeskarVp *vp, const char *path) {
    if (!vp) return -1;
    uint8_t *vram = static_cast<uint8_t *>(std::malloc(VESKAR_VKTR_VRAM));
    uint8_t *vce = static_cast<uint8_t *>(std::malloc(VESKAR_VKTR_VCE));
    int result = -1;
    // load_raw accepts only the capture sizes, so this works as long as the VKTR sizes equal them.
    // It copies the data, which is why both temporary buffers are freed on success too.
    if (vram && vce && veskar_v1_vktr_read(path, vram, vce) == 0)
        result = veskar_v1_vram_trace_load_raw(vp, vram, VESKAR_VKTR_VRAM, vce, VESKAR_VKTR_VCE);
    std::free(vram);
    std::free(vce);
    return result;
}

int veskar_v1_vram_trace_load_known_atomic_capture_bundle(VeskarVp *vp, const char *vram,
                                                          const char *vce, const char *vdc_state,
                                                          const char *sat, const char *vdc_io) {
    if (!vp || !given(vram) || !given(vce) || !given(vdc_state) || !given(sat) || !given(vdc_io))
        return -1;
    // Hashed in the order of the first five words of a catalogue row: VRAM, VCE, VDC state, SAT,
    // VDC trace. All five must match one row, and rows whose first word is zero are passed over.
    const uint32_t ids[5] = {veskar_vram_trace_fnv1a_file(vram), veskar_vram_trace_fnv1a_file(vce),
                             veskar_vram_trace_fnv1a_file(vdc_state),
                             veskar_vram_trace_fnv1a_file(sat), veskar_vram_trace_fnv1a_file(vdc_io)};
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    const uint32_t *row = nullptr;
    for (uint32_t r = 0; r < d->veskar_capture_bundle_count && r < 4 && !row; ++r) {
        const uint32_t *k = d->veskar_capture_bundle[r];
        if (k[0] && ids[0] == k[0] && ids[1] == k[1] && ids[2] == k[2] && ids[3] == k[3] &&
            ids[4] == k[4])
            row = k;
    }
    if (!row) return -1;

    VeskarV1VdcIoTrace trace = {};
    VeskarV1VramProof proof = {};
    const int loaded = veskar_v1_mednafen_vdc_io_trace_load_file(vdc_io, &trace);
    const int proven = loaded == 1 && veskar_v1_mednafen_vdc_io_verify_vram_snapshot(&trace, vram, &proof);
    // Freed before the verdict is tested, so success and refusal both release the trace.
    veskar_v1_mednafen_vdc_io_trace_free(&trace);
    // Row words 5 and 6 hold the expected counts of data writes and touched words. If word 6 were
    // 500, the trace would have to touch 500 words and match the snapshot in all 500. vp has not
    // been changed yet, so a refusal here keeps whatever it held.
    if (proven != 1 || proof.data_writes != row[5] || proof.words_touched != row[6] ||
        proof.words_matching != row[6] || proof.words_differing != 0 || proof.reserved != 0)
        return -1;

    if (veskar_v1_vram_trace_load_verified_files(vp, vram, vce, row[0], row[1]) != 0) return -1;
    uint8_t *table = nullptr;
    // The table is read last in the chain, so once it is allocated no later test can fail and leak
    // it. If any step fails, the VRAM and palette just loaded are unloaded, leaving no partial
    // capture.
    if (veskar_v1_vdc_state_load_verified(vp, vdc_state, row[2]) != 0 ||
        veskar_vram_trace_fnv1a_file(sat) != row[3] ||
        !(table = read_exact(sat, VESKAR_CAPTURE_SAT_BYTES))) {
        veskar_v1_vram_trace_unload(vp);
        return -1;
    }
    std::free(vp->sprite_table);
    // Ownership of the table passes to vp, and unload frees it.
    vp->sprite_table = table;
    vp->sprite_table_loaded = 1;
    return 0;
}

// Requires the input and transition files to belong to the same catalogue row as this VRAM and VDC
// trace, then hands over to the five-file loader for the full check. The contents of those two
// files are only hashed here, not loaded.
int veskar_v1_vram_trace_load_known_atomic_input_capture_bundle(
    VeskarVp *vp, const char *vram, const char *vce, const char *vdc_state, const char *sat,
    const char *vdc_io, const char *input, const char *transition) {
    if (!vp || !given(input) || !given(transition)) return -1;
    const uint32_t ids[4] = {veskar_vram_trace_fnv1a_file(input),
                             veskar_vram_trace_fnv1a_file(transition),
                             veskar_vram_trace_fnv1a_file(vram), veskar_vram_trace_fnv1a_file(vdc_io)};
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    for (uint32_t r = 0; r < d->veskar_input_bundle_count && r < 2; ++r) {
        const uint32_t *k = d->veskar_input_bundle[r];
        if (k[0] && ids[0] == k[0] && ids[1] == k[1] && ids[2] == k[2] && ids[3] == k[3])
            return veskar_v1_vram_trace_load_known_atomic_capture_bundle(vp, vram, vce, vdc_state,
                                                                         sat, vdc_io);
    }
    return -1;
}

// Returns 1 when a capture is on screen and 0 otherwise, unlike the loaders above, which use 0 for
// success and -1 for failure.
int veskar_vp_try_capture_paths(VeskarVp *vp, const char *vram, const char *vce,
                                const char *vdc_state, const char *sat, const char *vdc_io,
                                const char *input, const char *transition) {
    if (!vp) return 0;
    // Null names come from the five capture variables the command line sets.
    const bool asked = !vram && !vce && !vdc_state && !sat && !vdc_io;
    // The environment is consulted only when all five names are null. One missing name among given
    // ones ends the attempt at the next test, without a message.
    if (asked) {
        vram = std::getenv("GLIMMERAK_VESKAR_VRAM_SNAPSHOT");
        vce = std::getenv("GLIMMERAK_VESKAR_VCE_SNAPSHOT");
        vdc_state = std::getenv("GLIMMERAK_VESKAR_VDC_STATE_SNAPSHOT");
        sat = std::getenv("GLIMMERAK_VESKAR_VDC_SAT_SNAPSHOT");
        vdc_io = std::getenv("GLIMMERAK_VESKAR_VDC_IO_TRACE");
    }
    if (!given(vram) || !given(vce) || !given(vdc_state) || !given(sat) || !given(vdc_io)) return 0;
    int bound = -1;
    if (given(input) && given(transition))
        bound = veskar_v1_vram_trace_load_known_atomic_input_capture_bundle(
            vp, vram, vce, vdc_state, sat, vdc_io, input, transition);
    // Without a matching input bundle the five files can still bind by themselves.
    if (bound != 0)
        bound = veskar_v1_vram_trace_load_known_atomic_capture_bundle(vp, vram, vce, vdc_state,
                                                                      sat, vdc_io);
    if (bound != 0) {
        const char *const paths[5] = {vram, vce, vdc_state, sat, vdc_io};
        report_refused_capture(paths, asked);
        return 0;
    }

    const int w = vp->screen_width, h = vp->screen_height;
    // One zeroed byte per pixel. w is widened before the multiplication so the product is not
    // computed in int. The new buffer is obtained before the old one is released, so a failed
    // allocation leaves the old pixels in place.
    uint8_t *pixels = w > 0 && h > 0 ? static_cast<uint8_t *>(std::calloc((size_t)w * h, 1)) : nullptr;
    if (!pixels) {
        veskar_v1_vram_trace_unload(vp);
        return 0;
    }
    std::free(vp->pixels);
    vp->pixels = pixels;
    vp->width = vp->pitch = w;
    vp->height = h;
    // The BAT size is used only once the VDC state is marked as loaded. If no tiles are populated,
    // the capture is unloaded, but the new blank pixel buffer and its dimensions stay.
    if (vp->vdc_state_loaded &&
        veskar_v1_vram_trace_populate_tiles(vp, 0, vp->bat_width, vp->bat_height) > 0) {
        vp->synthetic_rendering_blocked = 1;
        // The one line a bound capture prints, so that a run's log says which
        // VRAM image the screen was replayed from.
        std::fprintf(stderr, "VESKAR AUTHENTICATED ATOMIC VDC CAPTURE: vram=%s geometry=%dx%d\n", vram, w, h);
        return 1;
    }
    veskar_v1_vram_trace_unload(vp);
    return 0;
}
