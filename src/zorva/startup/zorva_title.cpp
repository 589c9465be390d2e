/*
 * Loads the title and warning pictures, decodes the title maps into planes, and works out what to
 * show on a given frame. Loading copies pixels out of UI surfaces and reads the files through the
 * engine, so a ZorvaTitle owns its buffers until zorva_title_free. The timing functions are pure
 * arithmetic on a frame number and hold no state. The renderer and the plan builder combine that
 * timing with a loaded title, and both refuse to use maps until decoding has finished completely.
 */
#include "zorva/startup/zorva_title.h"

#include <cstdlib>
#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/core/gk_bytes.h"
#include "zorva/world/zorva_engine.h"
#include "zorva/world/zorva_file_access.h"
#include "zorva/view/zorva_framebuffer.h"
#include "shared/media/containers/zorva_prs3.h"
#include "zorva/formats/zorva_ui.h"

namespace {

// Lowest and highest character numbers a map cell may name; the lowest one maps to byte 0 of the
// character data.
constexpr uint32_t k_first_char = 0x1200, k_last_char = 0x2680;
// A map is a 4-byte size header plus 64 * 28 cells of 4 bytes, 7172 in total. Five maps after the
// 64-byte file header end at 64 + 5 * 7172 = 35924, which is where the palette starts.
constexpr size_t k_map_stride = 7172, k_palette_at = 35924;

bool surface_usable(const ZorvaUiSurface &s) { return s.pixels && s.width >= 1 && s.height > 0; }

// Allocates at least one byte, so a null result means only that memory ran out. The caller owns
// the copy.
uint8_t *copy_bytes(const uint8_t *from, size_t size) {
    uint8_t *to = static_cast<uint8_t *>(std::malloc(size ? size : 1));
    if (to && size) std::memcpy(to, from, size);
    return to;
}

// Returns nothing because the warning is optional: if the copy fails, warning_loaded stays 0 and
// loading carries on.
void take_warning(ZorvaTitle *title, const ZorvaUiSurface &s) {
    const size_t size = (size_t)s.width * s.height;
    title->warning = copy_bytes(s.pixels, size);
    if (!title->warning) return;
    title->warning_width = s.width;
    title->warning_height = s.height;
    title->warning_loaded = 1;
    if (s.palette_a_loaded) {
        std::memcpy(title->warning_palette, s.palette_a, sizeof title->warning_palette);
        title->warning_palette_present = 1;
    }
}

// Unlike the warning, the atlas is required, so failure is reported and zorva_title_load gives up.
bool take_atlas(ZorvaTitle *title, const ZorvaUiSurface &s) {
    title->atlas = copy_bytes(s.pixels, (size_t)s.width * s.height);
    if (!title->atlas) return false;
    title->atlas_width = s.width;
    title->atlas_height = s.height;
    title->atlas_loaded = 1;
    return true;
}

// Prefers the surface already held by the engine and falls back to WARNING.BIN. Each failure just
// leaves the title without a warning.
void load_warning(ZorvaTitle *title, ZorvaEngine *engine) {
    if (surface_usable(engine->ui.slots[ZORVA_UI_SLOT_WARNING])) {
        take_warning(title, engine->ui.slots[ZORVA_UI_SLOT_WARNING]);
        return;
    }
    uint32_t size = 0;
    uint8_t *bytes = zorva_v1_read_file(engine, "WARNING.BIN", &size);
    if (!bytes) return;
    if (size > 0) {
        // About 200 KB of slots: kept off the stack.
        ZorvaUiManager *ui = static_cast<ZorvaUiManager *>(std::calloc(1, sizeof(ZorvaUiManager)));
        if (ui) {
            zorva_ui_manager_init(ui);
            // The surface lives inside the temporary manager, so its pixels must be copied before
            // the manager is released below.
            if (zorva_ui_load_warning(ui, bytes, size) >= 0 &&
                surface_usable(ui->slots[ZORVA_UI_SLOT_WARNING]))
                take_warning(title, ui->slots[ZORVA_UI_SLOT_WARNING]);
            zorva_ui_manager_free(ui);
            std::free(ui);
        }
    }
    std::free(bytes);
}

// Keeps TITLE.BIN when it is one of the two known retail editions; frees
// it otherwise. Takes ownership of the bytes.
void retail_check(ZorvaTitle *title, uint8_t *bytes, uint32_t size) {
    if (bytes && size == (uint32_t)ZORVA_TITLE_RETAIL_SIZE) {
        // Hashing is done only after the size matches, so other files are dropped cheaply.
        const uint64_t digest = zorva_v1_fnv1a64(bytes, size);
        for (int32_t variant = 1; variant <= 2; ++variant) {
            const uint64_t known = zorva_title_retail_digest(variant);
            // A digest of 0 means none is available, so it must not count as a match.
            if (known != 0 && known == digest) {
                // The pointer is handed over without a copy. Callers must therefore finish with
                // the bytes before calling, since otherwise they may already be freed.
                title->retail_data = bytes;
                title->retail_size = size;
                title->retail_variant = variant;
                return;
            }
        }
    }
    std::free(bytes);
}

void decode_from(ZorvaTitle *title, const uint8_t *title_bin, uint32_t size, const uint8_t *cg,
                 uint32_t cg_size) {
    // Also keeps the unsigned subtraction below from wrapping when the file is shorter than the
    // map offset.
    if (!title_bin || size <= (uint32_t)ZORVA_TITLE_MAPD_OFFSET) return;
    // The result is ignored on purpose of the load path: a title whose maps do not decode still
    // loads, with decoded left at 0.
    zorva_v1_title_decode_mapd(title_bin + ZORVA_TITLE_MAPD_OFFSET, size - ZORVA_TITLE_MAPD_OFFSET,
                               cg, cg_size, title);
}

}  // namespace

// Variants count from 1. Returns 0 for an unknown variant or when there is no catalogue.
uint64_t zorva_title_retail_digest(int32_t variant) {
    if (variant < 1 || variant > 2) return 0;
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    return d ? d->zorva_title_retail_fnv64[variant - 1] : 0;
}

// Drops only what decoding produced; the atlas, warning and retail bytes stay. Planes are set to
// null after freeing, so calling it again is harmless.
void zorva_title_clear_decoded_maps(ZorvaTitle *title) {
    if (!title) return;
    for (uint8_t *&plane : title->planes) {
        std::free(plane);
        plane = nullptr;
    }
    std::memset(title->palette, 0, sizeof title->palette);
    std::memset(title->map_offsets, 0, sizeof title->map_offsets);
    std::memset(title->map_sizes, 0, sizeof title->map_sizes);
    std::memset(title->map_stats, 0, sizeof title->map_stats);
    std::memset(title->map_digests, 0, sizeof title->map_digests);
    title->map_count = 0;
    title->decoded = 0;
}

// Releases the buffers but not the struct itself, then zeroes it so that a second call finds
// nothing to free.
void zorva_title_free(ZorvaTitle *title) {
    if (!title) return;
    zorva_title_clear_decoded_maps(title);
    std::free(title->retail_data);
    std::free(title->atlas);
    std::free(title->warning);
    std::memset(title, 0, sizeof *title);
}

// Turns each map into a plane with one byte per pixel, holding colour indexes 0 to 15. Old maps
// are cleared before the input is checked, so a failed call never leaves the previous result
// marked as decoded. Returns 1 only when all maps and the palette are in place.
int zorva_v1_title_decode_mapd(const uint8_t *mapd, size_t mapd_size, const uint8_t *cg,
                               size_t cg_size, ZorvaTitle *title) {
    if (!title) return 0;
    zorva_title_clear_decoded_maps(title);
    if (!mapd || !cg || mapd_size < (size_t)ZORVA_TITLE_MAPD_MIN ||
        cg_size < (size_t)ZORVA_TITLE_CG_MIN)
        return 0;
    if (std::memcmp(mapd, "MAPD", 4) != 0 || std::memcmp(mapd + 8, "TIBG", 4) != 0) return 0;
    for (int32_t i = 0; i < ZORVA_TITLE_MAPS; ++i) {
        const size_t at = 64 + k_map_stride * (size_t)i;
        // Each map must state its size as 64 by 28 cells, big-endian, since the loops below rely
        // on exactly that layout.
        if (gk_be16(mapd + at) != 64 || gk_be16(mapd + at + 2) != 28) return 0;
        uint8_t *plane = static_cast<uint8_t *>(
            std::calloc((size_t)ZORVA_TITLE_PLANE_WIDTH * ZORVA_TITLE_PLANE_HEIGHT, 1));
        if (!plane) return 0;
        const uint8_t *cells = mapd + at + 4;
        ZorvaTitleMapStats stats{0xFFFF, 0, 0, 0, 0};
        for (uint32_t j = 0; j < 1792; ++j) {
            // A cell is two big-endian words. The second picks the character; the first is only
            // gathered into the statistics and does not affect the pixels.
            const uint16_t first = gk_be16(cells + 4 * j), second = gk_be16(cells + 4 * j + 2);
            const uint32_t c = second & 0x7FFFu;
            // Must come before the glyph lookup, because a lower number would wrap the index. One
            // bad cell discards the maps already decoded too.
            if (c < k_first_char || c > k_last_char) {
                std::free(plane);
                zorva_title_clear_decoded_maps(title);
                return 0;
            }
            // Characters take 32 bytes each: 0x1202 starts at byte 64.
            const uint8_t *glyph = cg + (size_t)(c - k_first_char) * 32;
            // Cells run left to right, then down. Cell 65 is column 1 of row 1, so its top left
            // pixel is at 8, 8.
            const uint32_t x0 = (j % 64) * 8, y0 = (j / 64) * 8;
            for (uint32_t row = 0; row < 8; ++row) {
                uint8_t *dst = plane + (size_t)(y0 + row) * ZORVA_TITLE_PLANE_WIDTH + x0;
                for (uint32_t b = 0; b < 4; ++b) {
                    // Each byte holds two pixels, high nibble on the left: 0xA3 gives 10, then 3.
                    dst[2 * b] = (uint8_t)(glyph[row * 4 + b] >> 4);
                    dst[2 * b + 1] = (uint8_t)(glyph[row * 4 + b] & 15);
                }
            }
            if (c < stats.min_char) stats.min_char = (uint16_t)c;
            if (c > stats.max_char) stats.max_char = (uint16_t)c;
            stats.or_first |= first;
            stats.or_second |= second;
            stats.or_second_top |= (uint16_t)(second & 0xFE00u);
        }
        title->planes[i] = plane;
        title->map_offsets[i] = (uint32_t)at;
        title->map_sizes[i] = ZORVA_TITLE_MAP_BYTES;
        title->map_stats[i] = stats;
        // The digest covers the cells alone, without the 4-byte size header.
        title->map_digests[i] = zorva_v1_fnv1a64(cells, ZORVA_TITLE_MAP_BYTES);
    }
    for (int32_t c = 0; c < 16; ++c) title->palette[c] = gk_be16(mapd + k_palette_at + 2 * c);
    title->map_count = ZORVA_TITLE_MAPS;
    // Set last, so readers can take it as proof that the whole decode succeeded.
    title->decoded = 1;
    return 1;
}

// Returns 0 once an atlas is held, even if the warning or the maps are absent, and -1 otherwise
// with the title emptied.
int zorva_title_load(ZorvaTitle *title, ZorvaEngine *engine) {
    if (!title || !engine) return -1;
    // Wipes the pointers without freeing them, so a title that still holds buffers must go through
    // zorva_title_free first.
    std::memset(title, 0, sizeof *title);
    engine->title_vdp_owner = 0;  // a freshly loaded title is nobody's until a capture takes it
    load_warning(title, engine);
    uint32_t bin_size = 0, cg_size = 0;
    const ZorvaUiSurface &atlas = engine->ui.slots[ZORVA_UI_SLOT_TITLE];
    // With an atlas surface already in the engine, both files are optional and serve only the maps
    // and the retail check.
    if (surface_usable(atlas)) {
        if (!take_atlas(title, atlas)) {
            zorva_title_free(title);
            return -1;
        }
        uint8_t *bin = zorva_v1_read_file(engine, "TITLE.BIN", &bin_size);
        if (bin && bin_size > (uint32_t)ZORVA_TITLE_MAPD_OFFSET) {
            uint8_t *cg = zorva_v1_read_file(engine, "TITLE.CG", &cg_size);
            decode_from(title, bin, bin_size, cg, cg_size);
            std::free(cg);
        }
        retail_check(title, bin, bin_size);
        return 0;
    }
    // Without that surface TITLE.CG is required, as the atlas is built from it; the same bytes
    // then supply the glyphs for the maps.
    uint8_t *cg = zorva_v1_read_file(engine, "TITLE.CG", &cg_size);
    if (!cg || cg_size == 0) {
        std::free(cg);
        zorva_title_free(title);
        return -1;
    }
    ZorvaUiManager *ui = static_cast<ZorvaUiManager *>(std::calloc(1, sizeof(ZorvaUiManager)));
    if (!ui) {
        std::free(cg);
        zorva_title_free(title);
        return -1;
    }
    zorva_ui_manager_init(ui);
    int rc = -1;
    if (zorva_ui_load_title(ui, cg, cg_size) >= 0 && surface_usable(ui->slots[ZORVA_UI_SLOT_TITLE]) &&
        take_atlas(title, ui->slots[ZORVA_UI_SLOT_TITLE])) {
        uint8_t *bin = zorva_v1_read_file(engine, "TITLE.BIN", &bin_size);
        // Decoding has to precede retail_check, which takes over or frees the bytes.
        decode_from(title, bin, bin_size, cg, cg_size);
        retail_check(title, bin, bin_size);
        rc = 0;
    }
    zorva_ui_manager_free(ui);
    std::free(ui);
    std::free(cg);
    if (rc != 0) zorva_title_free(title);
    return rc;
}

// Frames 0 to 47 are the warning, 48 to 77 the reveal, 78 to 101 the hold, and from 102 on start
// is accepted. Negative frames count as 0. A null out or a height below 1 returns 0 and writes
// nothing.
int zorva_v1_boot_frame(int32_t frame, int32_t height, ZorvaBootTiming *out) {
    if (!out || height < 1) return 0;
    *out = ZorvaBootTiming{};
    if (frame <= 47) {
        out->phase_frame = frame < 0 ? 0 : frame;
        out->warning = 1;
        return 1;
    }
    const int32_t e = frame - 48;
    out->boot_phase = 1;
    out->phase_frame = e;
    out->title_frame = e;
    out->title_phase = frame <= 77 ? 0 : frame <= 101 ? 1 : 2;
    out->title_phase_frame = frame <= 77 ? e : frame <= 101 ? frame - 78 : frame - 102;
    out->frames_until_start = frame < 102 ? 102 - frame : 0;
    // e stays below 2^31 / 4 for every frame the boot counter reaches.
    const int64_t visible = (int64_t)4 * e + 80;
    out->visible_lines = visible < height ? (int32_t)visible : height;
    out->reveal_top = (height - out->visible_lines) / 2;
    out->reveal_bottom = out->reveal_top + out->visible_lines;
    // Follows the frame number alone, not visible_lines.
    out->reveal_complete = frame >= 78;
    out->hold_frame = frame >= 78 ? frame - 78 : 0;
    out->start_ready = frame >= 102;
    out->start_ready_again = out->start_ready;
    return 1;
}

// The same schedule without the warning, counted from the first title frame: 30 and 54 here are
// boot frames 78 and 102 less 48.
int zorva_v1_title_frame(int32_t frame, int32_t height, ZorvaTitleTiming *out) {
    if (!out || height < 1) return 0;
    *out = ZorvaTitleTiming{};
    const int32_t f = frame < 0 ? 0 : frame;
    out->phase = f < 30 ? 0 : f < 54 ? 1 : 2;
    out->phase_frame = f < 30 ? f : f < 54 ? f - 30 : f - 54;
    out->frames_until_start = f < 54 ? 54 - f : 0;
    const int64_t visible = (int64_t)4 * f + 80;
    out->visible_lines = visible < height ? (int32_t)visible : height;
    out->reveal_top = (height - out->visible_lines) / 2;
    out->reveal_bottom = out->reveal_top + out->visible_lines;
    out->reveal_complete = f >= 30;
    out->hold_frame = f >= 30 ? f - 30 : 0;
    out->start_ready = f >= 54;
    return 1;
}

// The timing functions above compare against literal frame numbers, not these constants, so a
// change to the schedule must be made in both places.
int32_t zorva_v1_boot_warning_frames(void) { return ZORVA_BOOT_WARNING_FRAMES; }
int32_t zorva_title_boot_warning_frames(void) { return ZORVA_BOOT_WARNING_FRAMES; }
int32_t zorva_v1_boot_start_ready_frames(void) { return ZORVA_BOOT_START_READY_FRAMES; }
int32_t zorva_title_boot_start_ready_frames(void) { return ZORVA_BOOT_START_READY_FRAMES; }
int32_t zorva_v1_title_min_boot_frames(void) { return ZORVA_TITLE_MIN_BOOT_FRAMES; }
int32_t zorva_title_min_boot_frames(void) { return ZORVA_TITLE_MIN_BOOT_FRAMES; }
int32_t zorva_v1_title_start_ready_frames(void) { return ZORVA_TITLE_START_READY_FRAMES; }
int32_t zorva_title_start_ready_frames(void) { return ZORVA_TITLE_START_READY_FRAMES; }

// Readiness does not depend on the height; the plane height is passed only because the timing call
// needs a positive one.
int zorva_title_full_boot_start_ready(int32_t frame) {
    ZorvaBootTiming t;
    return zorva_v1_boot_frame(frame, ZORVA_TITLE_PLANE_HEIGHT, &t) ? t.start_ready : 0;
}

// Takes frames on the title clock, not the boot clock: true from frame 30.
int zorva_title_boot_reveal_complete(int32_t frame) {
    ZorvaTitleTiming t;
    return zorva_v1_title_frame(frame, ZORVA_TITLE_PLANE_HEIGHT, &t) ? t.reveal_complete : 0;
}

int zorva_title_start_ready(int32_t frame) {
    ZorvaTitleTiming t;
    return zorva_v1_title_frame(frame, ZORVA_TITLE_PLANE_HEIGHT, &t) ? t.start_ready : 0;
}

const char *zorva_v1_boot_phase_name(int32_t phase) {
    switch (phase) {
    case 0: return "WARNING";
    case 1: return "TITLE";
    default: return "UNKNOWN";
    }
}

const char *zorva_v1_title_phase_name(int32_t phase) {
    switch (phase) {
    case 0: return "BOOT_REVEAL";
    case 1: return "HOLD";
    case 2: return "START_READY";
    default: return "UNKNOWN";
    }
}

namespace {

// Checks the planes as well as the flag, because the renderer copies from them without further
// tests.
bool title_decoded(const ZorvaTitle *title) {
    if (!title || !title->decoded || title->map_count != ZORVA_TITLE_MAPS) return false;
    for (const uint8_t *plane : title->planes)
        if (!plane) return false;
    return true;
}

// The title palette's own widening, (c << 3) | (c >> 2).
uint32_t title_colour(uint16_t word) {
    // Repeats the top bits at the bottom so the full range is reached: 31 becomes 255 and 16
    // becomes 132. A word of 0x001F gives 0xFFFF0000, and bit 15 is ignored.
    auto widen = [](uint32_t c) { return (c << 3) | (c >> 2); };
    return 0xFF000000u | widen(word & 31u) << 16 | widen((word >> 5) & 31u) << 8 |
           widen((word >> 10) & 31u);
}

// Compares as unsigned, so a huge value is capped instead of turning negative; most must not be
// negative.
int32_t limit(uint32_t value, int32_t most) { return value > (uint32_t)most ? most : (int32_t)value; }

}  // namespace

// Clears first, so a title without decoded maps shows an empty frame instead of the previous
// picture. The reveal window is not applied here.
void zorva_render_title(const ZorvaTitle *title, ZorvaFramebuffer *fb, int32_t title_frame) {
    if (!fb) return;
    zorva_fb_clear(fb);
    if (!title_decoded(title)) return;
    uint32_t palette[256] = {};
    for (int32_t c = 0; c < 16; ++c) palette[c] = title_colour(title->palette[c]);
    zorva_fb_set_palette(fb, palette);
    const int32_t t = title_frame;
    // Steps through the five planes on the title clock and stays on the last from frame 161. Frame
    // 100 shows plane 2, and negative frames show plane 0.
    const int32_t plane = t < 40 ? 0 : t < 81 ? 1 : t < 121 ? 2 : t < 161 ? 3 : 4;
    // Copied row by row because plane and framebuffer each have their own width; the plane must be
    // at least as large as the framebuffer.
    for (int32_t y = 0; y < ZORVA_FB_HEIGHT; ++y)
        std::memcpy(fb->colour + (size_t)y * ZORVA_FB_WIDTH,
                    title->planes[plane] + (size_t)y * ZORVA_TITLE_PLANE_WIDTH, ZORVA_FB_WIDTH);
}

// Returns 0 during the warning and leaves the framebuffer untouched. Otherwise converts the boot
// frame to the title clock and draws.
int zorva_render_boot_title_frame(const ZorvaTitle *title, ZorvaFramebuffer *fb, int32_t boot_frame) {
    ZorvaBootTiming t;
    if (!zorva_v1_boot_frame(boot_frame, ZORVA_TITLE_PLANE_HEIGHT, &t) || t.boot_phase != 1) return 0;
    zorva_render_title(title, fb, t.title_frame);
    return 1;
}

// Describes what to draw without drawing it. The plan is zeroed first, so after a 0 return it
// names neither picture.
int zorva_v1_title_build_render_plan(const ZorvaTitle *title, int32_t boot_frame,
                                     ZorvaV1TitleRenderPlan *plan) {
    if (!plan) return 0;
    *plan = ZorvaV1TitleRenderPlan{};
    ZorvaBootTiming t;
    if (!title || !zorva_v1_boot_frame(boot_frame, ZORVA_TITLE_PLANE_HEIGHT, &t)) return 0;
    if (t.boot_phase == 1) {
        if (!title_decoded(title)) return 0;
        plan->title = 1;
        plan->frame = boot_frame;
        plan->phase_frame = t.phase_frame;
        plan->title_frame = t.title_frame;
        plan->reveal_top = t.reveal_top;
        plan->reveal_bottom = t.reveal_bottom;
        plan->width = limit(title->atlas_width, ZORVA_FB_WIDTH);
        plan->height = limit(title->atlas_height, ZORVA_FB_HEIGHT);
        return 1;
    }
    if (title->warning_loaded) {
        plan->warning = 1;
        plan->frame = boot_frame;
        plan->phase_frame = t.phase_frame;
        plan->width = limit(title->warning_width, ZORVA_FB_WIDTH);
        plan->height = limit(title->warning_height, ZORVA_FB_HEIGHT);
        return 1;
    }
    // With no warning picture, the title fills the warning period, using the boot frame as the
    // title clock: boot frame 12 gives title frame 12.
    if (!title_decoded(title)) return 0;
    ZorvaTitleTiming s;
    zorva_v1_title_frame(t.phase_frame, ZORVA_TITLE_PLANE_HEIGHT, &s);
    plan->title = 1;
    plan->frame = boot_frame;
    plan->title_frame = t.phase_frame;
    plan->reveal_top = s.reveal_top;
    plan->reveal_bottom = s.reveal_bottom;
    plan->width = limit(title->atlas_width, ZORVA_FB_WIDTH);
    plan->height = limit(title->atlas_height, ZORVA_FB_HEIGHT);
    return 1;
}
