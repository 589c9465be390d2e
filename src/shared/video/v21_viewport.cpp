/*
 * Turns a 320x200 indexed frame into a picture of 32-bit colours at two or four times the size.
 * The caller fills the frame through the mutable pointer, runs the pipeline and then reads the
 * pixels and their size. The frame, the intermediate pictures and the result live in one heap
 * block that is made on first use and kept.
 */
#include "shared/video/v21_viewport.h"

#include <cstdlib>
#include <cstring>

#include "shared/video/filters_m11.h"
#include "shared/video/vga_palette_tk1.h"

namespace {

constexpr int32_t kSourcePixels = V21_SOURCE_WIDTH * V21_SOURCE_HEIGHT;

// Has to stay plain data, because it is created by calloc and reset by memset.
struct V21Viewport {
    uint8_t frame[kSourcePixels];
    uint8_t doubled[kSourcePixels * 4];         // 640x400
    uint8_t doubled_twice[kSourcePixels * 16];  // 1280x800, level 4 only
    // Rows are packed at the current width, so level 2 fills only the first 256000 entries.
    uint32_t rgba[V21_MAX_WIDTH * V21_MAX_HEIGHT];
    uint32_t palette[V21_PALETTE_MAX];
    int32_t palette_count;
    int32_t level;
    int32_t enabled;
};

// Made on first use: a process that never shows the viewport does not map
// its 5 MiB.
V21Viewport *g_v21_viewport = nullptr;
V21Inscription g_inscription = {};

// The viewport, made at level 2 and enabled; null without memory.
V21Viewport *viewport() {
    // A failed allocation leaves the pointer null, so the next call tries again and callers have
    // to test the result.
    if (!g_v21_viewport) {
        g_v21_viewport = static_cast<V21Viewport *>(std::calloc(1, sizeof(V21Viewport)));
        if (g_v21_viewport) {
            g_v21_viewport->level = 2;
            g_v21_viewport->enabled = 1;
        }
    }
    return g_v21_viewport;
}

const char kEvidence[] =
    "tk1 V2.1 viewport: EPX doubling of the 320x200 indexed frame (twice at level 4), then the "
    "VGA palette at the light level in the high nibble (values from 96 use level 0)\n";

// Indexed value -> 0xAARRGGBB through the VGA table at its light level.
void build_lut(uint32_t lut[256]) {
    for (int v = 0; v < 256; ++v) {
        // The high nibble is the level and the low one the colour: 53 is colour 5 at level 3. From
        // 96 on only the low nibble counts, so 100 is colour 4 at level 0.
        const int level = v < 96 ? v / 16 : 0;
        const uint8_t *rgb = F9010_VGA_GetColorRgb_Compat(v % 16, level);
        // Alpha is always full: red 255, green 128, blue 0 becomes 0xFFFF8000.
        lut[v] = 0xFF000000u + (uint32_t)rgb[0] * 65536u + (uint32_t)rgb[1] * 256u + rgb[2];
    }
}

}  // namespace

void v21_viewport_init(int32_t level) {
    g_inscription = V21Inscription{};
    V21Viewport *v = viewport();
    if (!v) return;
    // The block is cleared in place, so pointers handed out earlier stay valid, but the frame and
    // palette contents are lost.
    std::memset(v, 0, sizeof *v);
    // Levels other than 4 become 2, which keeps the picture within the buffers.
    v->level = level == 4 ? 4 : 2;
    v->enabled = 1;
}

void v21_viewport_set_palette(const uint32_t *colours, int32_t count) {
    if (!colours || count < 0) return;
    // Surplus colours are dropped; with a shorter list the entries past count keep their old
    // values.
    if (count > V21_PALETTE_MAX) count = V21_PALETTE_MAX;
    V21Viewport *v = viewport();
    if (!v) return;
    std::memcpy(v->palette, colours, (size_t)count * sizeof(uint32_t));
    v->palette_count = count;
}

// The size follows the level at once, while the pixels are those of the last pipeline run. Without
// memory the size is 0 by 0.
const uint32_t *v21_viewport_get_rgba(int32_t *width, int32_t *height) {
    V21Viewport *v = viewport();
    if (width) *width = v ? v->level * V21_SOURCE_WIDTH : 0;
    if (height) *height = v ? v->level * V21_SOURCE_HEIGHT : 0;
    return v ? v->rgba : nullptr;
}

const uint8_t *v21_viewport_get_v1_framebuffer(void) {
    V21Viewport *v = viewport();
    return v ? v->frame : nullptr;
}

uint8_t *v21_viewport_get_v1_framebuffer_mut(void) {
    V21Viewport *v = viewport();
    return v ? v->frame : nullptr;
}

void v21_viewport_render_full_pipeline(void) {
    if (!viewport()) return;
    V21Viewport &v = *g_v21_viewport;
    if (!v.enabled) return;
    // Scaling comes before the colour lookup because EPX copies neighbouring values and never
    // mixes them, so the result still holds valid indices.
    v2_upscale_epx(v.frame, V21_SOURCE_WIDTH, V21_SOURCE_HEIGHT, v.doubled);
    const uint8_t *picture = v.doubled;
    int32_t pixels = kSourcePixels * 4;
    if (v.level == 4) {
        // The size reported for level 4 is 1280x800, so the picture must be.
        v2_upscale_epx(v.doubled, 2 * V21_SOURCE_WIDTH, 2 * V21_SOURCE_HEIGHT, v.doubled_twice);
        picture = v.doubled_twice;
        pixels = kSourcePixels * 16;
    }
    // With the table built once per run, each of the up to 1024000 pixels costs one lookup.
    uint32_t lut[256];
    build_lut(lut);
    for (int32_t i = 0; i < pixels; ++i) v.rgba[i] = lut[picture[i]];
}

const char *v21_viewport_source_evidence(void) { return kEvidence; }

void v21_inscription_show(const char *) { g_inscription.active = 0; }
void v21_inscription_hide(void) { g_inscription.active = 0; }
int v21_inscription_is_active(void) { return g_inscription.active; }
const V21Inscription *v21_inscription_get(void) {
    return g_inscription.active ? &g_inscription : nullptr;
}
void v21_inscription_render_overlay(uint32_t *, int32_t, int32_t) {}
